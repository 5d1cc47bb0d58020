// The host's visual effects (IEffectMgr, "EffectMgr").
//
// Inner working (the host's own choices):
//  - An effect name is known when the data set lists it, or, when the data
//    set has a "*" entry, always; the list gives each name's duration in ms.
//  - A play of an effect lasts its duration; a repeating effect (loop 1) and
//    an effect of duration -1 last until stopped. An effect is finished once
//    it has been played and every play of it has ended or been stopped.
//  - Creating, playing, moving and stopping are recorded as `effect` lines.
//  - An effect stays valid as long as the manager (EffectServices.h), and
//    nothing tells the manager that a caller forgot one: each effect keeps
//    a small fixed record (its name is shared with every effect of that
//    name, and records are stored in blocks). A play is forgotten once it
//    has ended or been stopped; the effect remembers that it was played.
#pragma once

#include <cstdint>
#include <map>
#include <set>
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
  CEffect(CEffectMgr& manager, int id, const std::string& name, int loop, int durationMs)
      : m_manager(&manager), m_name(&name), m_id(id), m_loop(loop), m_durationMs(durationMs) {}
  bool IsFinished() override;

  int Id() const { return m_id; }
  const std::string& Name() const { return *m_name; }
  bool Repeats() const { return m_loop == 1 || m_durationMs < 0; }
  int DurationMs() const { return m_durationMs; }
  bool Played() const { return m_played; }
  void MarkPlayed() { m_played = true; }

 private:
  CEffectMgr* m_manager;
  const std::string* m_name;  // owned by the manager
  int m_id;
  int m_loop;
  int m_durationMs;
  bool m_played = false;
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
  std::size_t EffectCount() const { return m_effectCount; }
  // The plays the manager still holds: the running ones, and those that
  // ended since the last play began.
  std::size_t HeldPlays() const { return m_plays.size(); }

 private:
  struct PlayRecord {
    CEffect* effect;
    std::uint32_t start;
  };
  // Effects live in blocks of a fixed capacity, so that none ever moves.
  static constexpr std::size_t kBlockSize = 64;
  using Block = std::vector<CEffect>;

  CEffect* Make(const char* name, int loop);
  CEffect* Own(const IEffect* effect) const;
  bool Ended(const PlayRecord& play) const;
  void ForgetEndedPlays();

  CWorldJournal& m_journal;
  std::map<std::string, int> m_known;
  std::set<std::string> m_otherNames;  // names known only through "*"
  bool m_anyName;
  int m_defaultMs;
  std::vector<Block> m_blocks;
  std::map<const IEffect*, std::size_t> m_blockAt;  // a block's first effect -> block
  std::size_t m_effectCount = 0;
  std::map<int, PlayRecord> m_plays;  // plays not yet known to have ended
  int m_nextPlay = 1;
};

}  // namespace host::world
