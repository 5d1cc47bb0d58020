// The host's smaller services: automatic casting of the summoned pet's
// skills (ISkillLogic, "SkillLogic"), the skill engine ("SkillEngine"),
// which carries out the casts that the modules ask for with the host event
// (2600, 1503), the device clock ("Device"), the network sender and the
// identity service.
//
// Inner working (the host's own choices):
//  - The device's time is the platform tick counter (GetTickCount), so it
//    moves with host.frame and host.clock; its frame rate is the data set's
//    until a script sets another.
//  - The sender copies every accepted body (NetServices.h: 14,347 bytes) to
//    the recorder (host.sent(), the `send` line) with the values it came
//    with; while told to refuse it accepts nothing, answers 1 and records a
//    `refuse MSG` line instead.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DeviceDisplay.h"
#include "HostActors.h"
#include "HostRecorder.h"
#include "ModuleRegistry.h"
#include "NetServices.h"
#include "SharedNumbers.h"
#include "SkillServices.h"
#include "WorldJournal.h"

namespace host::world {

class CPetAutoSkillSet final : public IPetAutoSkillSet {
 public:
  explicit CPetAutoSkillSet(CWorldJournal& journal) : m_journal(journal) {}
  int SetAutoSkill(int skillId, int on) override;
  int SetBasicSkill(int skillId, int flag) override;

  const std::map<int, int>& AutoSkills() const { return m_auto; }
  int BasicSkill() const { return m_basic; }

 private:
  CWorldJournal& m_journal;
  std::map<int, int> m_auto;
  int m_basic = 0;
};

class CSkillLogic final : public ISkillLogic, public CHostModule {
 public:
  explicit CSkillLogic(CWorldJournal& journal) : m_autoSkills(journal) {}
  IPetAutoSkillSet* GetPetAutoSkillSet() override { return &m_autoSkills; }
  CPetAutoSkillSet& AutoSkills() { return m_autoSkills; }

 private:
  CPetAutoSkillSet m_autoSkills;
};

// Carries out the host event (2600, 1503) that a module sends or fires: p1
// the skill, p2 the target actor or null; the caster is the summoned pet.
class CSkillEngine final : public ISkillEngine, public CHostModule {
 public:
  explicit CSkillEngine(CActorMgr& actors) : m_actors(actors) {}
  // Every event a module sent or fired (CRootRegistry::AddEventObserver).
  void OnFired(const FiredEvent& event);

  static constexpr std::uint32_t kCastCategory = kCategoryGame;
  static constexpr std::uint32_t kCastCode = kCodeCastSkill;

 private:
  CActorMgr& m_actors;
};

class CDevice final : public IDevice, public CHostModule {
 public:
  explicit CDevice(int frameRate) : m_frameRate(frameRate) {}
  int GetTimeMs() override;
  int GetFrameRate() override { return m_frameRate; }
  void SetFrameRate(int frameRate) { m_frameRate = frameRate; }

 private:
  int m_frameRate;
};

class CNetSender final : public INetSender, public CHostModule {
 public:
  CNetSender(CHostRecorder& recorder, CWorldJournal& journal)
      : m_recorder(recorder), m_journal(journal) {}
  int SendMessage(int route, int messageId, const void* body, int option, int identityA,
                  int identityB) override;

  void SetRefusing(bool refusing) { m_refusing = refusing; }
  bool Refusing() const { return m_refusing; }

  static constexpr int kRefused = 1;

 private:
  CHostRecorder& m_recorder;
  CWorldJournal& m_journal;
  bool m_refusing = false;
};

class CIdentityService final : public IIdentityService, public CHostModule {
 public:
  CIdentityService(int a, int b) : m_a(a), m_b(b) {}
  void GetIdentity(int* identityA, int* identityB) override;
  void SetIdentity(int a, int b) {
    m_a = a;
    m_b = b;
  }
  int A() const { return m_a; }
  int B() const { return m_b; }

 private:
  int m_a;
  int m_b;
};

}  // namespace host::world
