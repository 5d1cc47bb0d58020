// The real module library in the host stand-in with three pets listed and,
// once Summon() ran, Wolfy (bag index 0) in the world as actor 5001 beside
// the hero 1001 at (1000, 1000), its pet item in the summoned state.
//
// Every transcript line of the host (UI events, requests, host events, the
// world's actor, state, move and cast lines) is kept in order; Take() hands
// them over.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "IActivedPet.h"
#include "PetBagHost.h"

namespace petai {

using bagtest::Body;
using bagtest::EnterWorldMessage;
using Lines = std::vector<std::string>;

inline constexpr int kHero = 1001;
inline constexpr int kGreyWolf = 2001;  // an enemy 200 east of the hero
inline constexpr int kCaveBat = 2002;   // an enemy 500 south
inline constexpr int kFarmer = 2003;    // neutral, 200 west
inline constexpr int kSentry = 2004;    // type 6, 300 north
inline constexpr int kPetActor = 5001;
inline constexpr int kWolfyBasic = 34100000;  // a stock basic attack, range 300
inline constexpr int kBite = 31000101;        // range 300, needs a target
inline constexpr int kGuard = 32000101;       // auto-cast, no target needed
inline constexpr int kHeroSlash = 11000101;   // the hero's attack skill
inline constexpr int kHeroMend = 11000201;    // the hero's support skill
inline constexpr int kHearthstone = 37100201;

class SummonedPetTest : public bagtest::ThreePetsTest {
 protected:
  void SetUp() override {
    ThreePetsTest::SetUp();
    if (HasFatalFailure()) return;
    m_host.Recorder().SetTranscript([this](const std::string& line) { m_lines.push_back(line); },
                                    false);
    m_pet = ServiceFromModule<IActivedPet>(Find("Menagerie2.ActivedPet"));
    ASSERT_NE(m_pet, nullptr);
    // The interval's countdown is the process's: one long frame brings it back
    // to the interval whatever an earlier test left.
    m_host.Frame(100000);
    Take();
  }

  void TearDown() override {
    // The host still reports while it ends, after this fixture's lines are gone.
    m_host.Recorder().SetTranscript({}, false);
    ThreePetsTest::TearDown();
  }

  // Wolfy enters the world at (x, y) and its pet item is summoned.
  void Summon(int x = 1100, int y = 1000) {
    Body body = EnterWorldMessage(0, kPetActor, x, y);
    Receive(kPetMsgEnterWorld, body);
    if (IPetStatus* status = StatusOf(Item(10, 0, 0))) status->SetPetState(kPetStateSummoned);
    Take();
  }

  host::world::CActorMgr& World() { return m_host.World().Actors(); }
  host::world::CActor* Actor(int id) { return World().Find(id); }
  host::world::CActor* PetActor() { return Actor(kPetActor); }
  IPetStatus* Status() { return StatusOf(Item(10, 0, 0)); }

  // Puts an actor somewhere without a module's call.
  void Put(int id, int x, int y) {
    host::world::CActor* actor = Actor(id);
    ASSERT_NE(actor, nullptr) << id;
    actor->SetPosition(x, y);
  }
  void Enter(int id, int state, std::vector<std::pair<int, int>> params = {}) {
    const int none[4] = {0, 0, 0, 0};
    host::world::CActorState* entered = Actor(id)->States().Enter(state, none, "host");
    for (const auto& [key, value] : params) entered->Set(key, value);
  }
  void Leave(int id, int state) { Actor(id)->States().Leave(state); }
  void Block(int id, int state, bool on = true) { Actor(id)->States().SetBlocked(state, on); }
  void Frame(int ms) { m_host.Frame(ms); }

  Lines Take() {
    Lines taken;
    taken.swap(m_lines);
    m_log.clear();
    return taken;
  }
  // The taken lines that start with one of the prefixes.
  static Lines Only(const Lines& lines, std::initializer_list<const char*> prefixes) {
    Lines kept;
    for (const std::string& line : lines)
      for (const char* prefix : prefixes)
        if (line.rfind(prefix, 0) == 0) {
          kept.push_back(line);
          break;
        }
    return kept;
  }
  static int Count(const Lines& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  static std::string Cast(int skill) { return "fire 2600 1503 " + std::to_string(skill) + " "; }
  // The pet's actor sets off after the hero: the follow movement (mode 6)
  // toward actor 1001 at distance 60.
  static std::string FollowsHero() { return "state 5001 enter 19 6 1001 60 0"; }
  // The pet item's behaviour line, by its number as the transcript shows it
  // (PetBehaviorState: 0 follow, 1 attack, 2 stay, 3 return, 4 approach).
  static std::string Behaviour(int behaviour) {
    return "item behaviour 10 0 0 " + std::to_string(behaviour);
  }

  Lines m_lines;
  IActivedPet* m_pet = nullptr;
};

}  // namespace petai
