// The host's visual effects (IEffectMgr, "EffectMgr").
//
// Inner working (the host's own choices):
//  - An effect name is known when the data set lists it, or, when the data
//    set has a "*" entry, always; the list gives each name's duration in ms.
//  - A play of an effect lasts its duration; a repeating effect (loop 1) and
//    an effect of duration -1 last until stopped. An effect is finished once
//    it has been played and every play of it has ended or been stopped.
//  - Creating, playing, moving and stopping are recorded as `effect` lines.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataSet.h"
#include "EffectServices.h"
#include "ModuleRegistry.h"
#include "WorldJournal.h"

namespace host::world {

class CEffectMgr;

class CEffect final : public IEffect {
 public:
  CEffect(CEffectMgr& manager, int id, std::string name, int loop, int durationMs)
      : m_manager(manager),
        m_id(id),
        m_name(std::move(name)),
        m_loop(loop),
        m_durationMs(durationMs) {}
  bool IsFinished() override;

  int Id() const { return m_id; }
  const std::string& Name() const { return m_name; }
  bool Repeats() const { return m_loop == 1 || m_durationMs < 0; }
  int DurationMs() const { return m_durationMs; }

 private:
  CEffectMgr& m_manager;
  int m_id;
  std::string m_name;
  int m_loop;
  int m_durationMs;
};

class CEffectMgr final : public IEffectMgr, public CHostModule {
 public:
  CEffectMgr(CWorldJournal& journal, const DataSet& data);

  IEffect* CreateEffect(const char* name, int reserved1, int loop, float delay, int reserved2,
                        int scale) override;
  IEffect* CreateEntityEffect(const char* name, const HostPoint* point, int scale, int reserved,
                              ArgbColor color) override;
  int Play(IEffect* effect, int x, int y, int flag) override;
  void Move(int playId, int x, int y) override;
  void Stop(int playId) override;

  // The name of one of the manager's effects, or null for any other pointer.
  const std::string* NameOf(const IEffect* effect) const;
  bool Finished(const CEffect& effect) const;
  // The plays still running, by play id.
  std::vector<int> RunningPlays() const;
  std::size_t EffectCount() const { return m_effects.size(); }

 private:
  struct PlayRecord {
    CEffect* effect;
    std::uint32_t start;
    bool stopped;
  };
  CEffect* Make(const char* name, int loop);
  CEffect* Own(const IEffect* effect) const;
  bool Ended(const PlayRecord& play) const;

  CWorldJournal& m_journal;
  std::map<std::string, int> m_known;
  bool m_anyName;
  int m_defaultMs;
  std::vector<std::unique_ptr<CEffect>> m_effects;
  std::map<int, PlayRecord> m_plays;
  int m_nextPlay = 1;
};

}  // namespace host::world
