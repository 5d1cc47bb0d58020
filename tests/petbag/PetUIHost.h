// The real module library inside the host stand-in, for the tests of the
// selected pet, the two UI publishers and the state tab: spies for every
// typed event those modules publish, a stand-in summoned-pet module, Lua
// calls of the modules' script functions and the state results of the
// server.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <lua.hpp>
#include <set>
#include <string>
#include <vector>

#include "ActivedPetDefaults.h"
#include "IActivedPet.h"
#include "IItemEvent.h"
#include "IPetStateTabUILogic.h"
#include "PetBagHost.h"
#include "PetUIEvents.h"
#include "ScriptApi.h"

namespace bagtest {

// ---- Spies -----------------------------------------------------------------

// Hears all five UI event interfaces and every item happening.
class CUISpy final : public TEventHelper<IPetAIUIEvent, 1>,
                     public TEventHelper<IPetUseItemUIEvent, 1>,
                     public TEventHelper<IPetLearnSkillUIEvent, 1>,
                     public TEventHelper<IPetUnloadUIEvent, 1>,
                     public TEventHelper<IPetStateTabUIEvent, 1>,
                     public TEventHelper<IItemEvent, 1> {
 public:
  explicit CUISpy(Log& log, std::string name = "spy") : m_log(log), m_name(std::move(name)) {}

  void OnAttack() override { Say("attack"); }
  void OnStay() override { Say("stay"); }
  void OnFollow() override { Say("follow"); }
  void OnSetAIModeActive() override { Say("mode active"); }
  void OnSetAIModeDefensive() override { Say("mode defensive"); }
  void OnSetAIModePassive() override { Say("mode passive"); }
  void OnConfirmUseItem() override { Say("use item"); }
  void OnConfirmLearn() override { Say("confirm learn"); }
  void OnOpenLearnSkill() override { Say("open learn"); }
  void OnConfirmUnload() override { Say("unload"); }
  void OnRenamePet(const char* name) override {
    Say(name != nullptr ? "rename " + std::string(name) : std::string("rename null"));
  }
  void OnAddPoints1(int n) override { Say("points1 " + std::to_string(n)); }
  void OnAddPoints2(int n) override { Say("points2 " + std::to_string(n)); }
  void OnAddPoints3(int n) override { Say("points3 " + std::to_string(n)); }
  void OnAddPoints4(int n) override { Say("points4 " + std::to_string(n)); }
  void OnConfirmPoints() override { Say("confirm points"); }
  void OnBeginAllocation() override { Say("begin allocation"); }
  void OnSummonPet() override { Say("summon"); }
  void OnRecallPet() override { Say("recall"); }
  void OnCheckPoints() override { Say("check points"); }

  void OnItemClick(const ItemCellEvent* e) override { Say("click " + Cell(e)); }
  void OnItemDragBegin(const ItemCellEvent* e) override { Say("drag begin " + Cell(e)); }
  void OnItemDragEnd(const ItemCellEvent* e) override { Say("drag end " + Cell(e)); }
  void OnItemDraw(const CellDrawEvent*) override { Say("draw"); }
  void OnItemMove(const ItemMoveRecord* e) override {
    Say("move " + std::to_string(e->sourceContainer) + ":" + std::to_string(e->sourceCell) + " > " +
        std::to_string(e->targetContainer) + ":" + std::to_string(e->targetCell));
  }
  void OnItemActivate(const ItemCellEvent* e) override { Say("use " + Cell(e)); }

  // The spy as the publishers take it.
  IEvent* AsListener() { return static_cast<IPetAIUIEvent*>(this); }

 private:
  static std::string Cell(const ItemCellEvent* e) {
    return std::to_string(e->container) + ":" + std::to_string(e->cell) + " control " +
           std::to_string(e->control);
  }
  void Say(const std::string& what) { m_log.push_back(m_name + " " + what); }

  Log& m_log;
  std::string m_name;
};

// Only the AI bar's interface.
class CAIOnlySpy final : public TEventHelper<IPetAIUIEvent, 1> {
 public:
  explicit CAIOnlySpy(Log& log) : m_log(log) {}
  void OnAttack() override { m_log.push_back("ai attack"); }
  void OnStay() override {}
  void OnFollow() override {}
  void OnSetAIModeActive() override {}
  void OnSetAIModeDefensive() override {}
  void OnSetAIModePassive() override {}

 private:
  Log& m_log;
};

// Hears the state tab's IPetStateChangedEvent; an action may run inside
// OnPetState1.
class CStateSpy final : public TEventHelper<IPetStateChangedEvent, 1> {
 public:
  explicit CStateSpy(Log& log) : m_log(log) {}
  void OnPetSummoned(IPet* pet) override { m_log.push_back("summoned " + Index(pet)); }
  void OnPetState0(IPet* pet) override { m_log.push_back("state0 " + Index(pet)); }
  void OnPetState1(IPet* pet) override {
    m_log.push_back("state1 " + Index(pet));
    if (m_onState1) m_onState1();
  }
  std::function<void()> m_onState1;

 private:
  static std::string Index(IPet* pet) {
    return pet != nullptr ? std::to_string(pet->GetBagIndex()) : std::string("none");
  }
  Log& m_log;
};

// ---- A stand-in summoned-pet module ------------------------------------------

// Answers a summoned pet chosen by the test and says when the state tab hides
// the pet's actor or stops its action. Every other operation answers 0.
class CActivedStandIn final : public CActivedPetDefaults {
 public:
  explicit CActivedStandIn(Log& log) : m_log(log) {}
  IPet* m_pMainPet = nullptr;

  IPet* GetMainPet() override { return m_pMainPet; }
  void HidePetActor() override { m_log.push_back("hide actor"); }
  void StopAction() override { m_log.push_back("stop action"); }

 private:
  Log& m_log;
};

// ---- Server messages ------------------------------------------------------------

// Message 8 with one list-option record (type 0x23) of sub-command 6: the
// pet of the bag index has a new state.
inline Body PetStateMessage(int bagIndex, std::uint8_t state) {
  return ListOptionMessage(6, bagIndex, &state, sizeof state);
}

// ---- The fixture ----------------------------------------------------------------

// A table field as the script-table service saw it set.
struct Field {
  std::string key;
  std::string value;  // a number in decimal, a text in double quotes
  bool operator==(const Field& other) const { return key == other.key && value == other.value; }
};
inline std::ostream& operator<<(std::ostream& out, const Field& field) {
  return out << field.key << "=" << field.value;
}
inline Field Int(const std::string& key, int value) { return {key, std::to_string(value)}; }
inline Field Text(const std::string& key, const std::string& text) {
  return {key, "\"" + text + "\""};
}

class PetWindowsTest : public PetBagHostTest {
 protected:
  // The summoned-pet module is the test's stand-in, so that the state
  // changes can be followed step by step.
  void BeforeStart() override {
    // Without it, a module of another kind stands under the key, so the
    // library's own summoned-pet module is not found either.
    m_host.Registry().RegisterService(
        kKeyActived, m_withActived ? static_cast<IModule*>(&m_actived) : &m_notActived);
    if (m_withStateSpy)
      ServiceFromModule<IEventPublisher>(Find("Menagerie2.PetStateTabUILogic"))
          ->AddListener(&m_stateSpy, 0);
  }

  void SetUp() override {
    PetBagHostTest::SetUp();
    if (HasFatalFailure()) return;
    m_stateTab = ServiceFromModule<IPetStateTabUILogic>(Find("Menagerie2.PetStateTabUILogic"));
    ASSERT_NE(m_stateTab, nullptr);
    // Every line of the host but the item lines goes into the log.
    m_host.Recorder().SetTranscript(
        [this](const std::string& line) {
          if (line.rfind("item ", 0) != 0 && line.rfind("draw ", 0) != 0 &&
              line.rfind("table ", 0) != 0)
            m_log.push_back(line);
        },
        false);
    TakeLog();
    m_host.Ui().Script().TakeFields();
    host::InstallHostTable(m_host);
  }

  // The modules end before the stand-in and the spies do.
  void TearDown() override {
    m_host.ReleaseAll();
    PetBagHostTest::TearDown();
  }

  void ListThreePets() {
    List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kSkillBite, 0, kSkillGuard}},
          {70000002, 1, kFireSprite, 1, "Ember", 45, {kSkillHowl}},
          {70000003, 2, kStoneTurtle, 1, "Shelly", 75, {}}});
    TakeLog();
    TakeItemLines();
  }

  void ServerState(int bagIndex, std::uint8_t state) {
    Body body = PetStateMessage(bagIndex, state);
    Receive(kPetMsgReply, body);
  }
  void UICommand(EventParam code, EventParam n = 0, const char* text = nullptr) {
    m_host.Dispatch(2600, 1301, code, n, reinterpret_cast<EventParam>(text));
  }

  // ---- Lua ----------------------------------------------------------------------

  lua_State* L() { return m_host.Lua().State(); }

  // Runs the chunk and answers how many values it returned (-1 on error,
  // which also fails the test). The values are popped.
  int Run(const std::string& chunk) {
    const int base = lua_gettop(L());
    if (luaL_loadstring(L(), chunk.c_str()) != 0) {
      ADD_FAILURE() << lua_tostring(L(), -1);
      lua_settop(L(), base);
      return -1;
    }
    const host::CallResult result = m_host.Lua().ProtectedCall(0, LUA_MULTRET);
    if (!result.ok) {
      ADD_FAILURE() << result.message;
      return -1;
    }
    const int results = lua_gettop(L()) - base;
    lua_settop(L(), base);
    return results;
  }
  // The chunk's one result as a number.
  double Number(const std::string& chunk) {
    const int base = lua_gettop(L());
    if (luaL_loadstring(L(), chunk.c_str()) != 0 || !m_host.Lua().ProtectedCall(0, 1).ok) {
      ADD_FAILURE() << chunk;
      lua_settop(L(), base);
      return -1;
    }
    const double value = lua_tonumber(L(), -1);
    lua_settop(L(), base);
    return value;
  }
  // The chunk's one result as a text; empty for a result that is none.
  std::string LuaText(const std::string& chunk) {
    const int base = lua_gettop(L());
    std::string text;
    if (luaL_loadstring(L(), chunk.c_str()) == 0 && m_host.Lua().ProtectedCall(0, 1).ok)
      text = lua_tostring(L(), -1) != nullptr ? lua_tostring(L(), -1) : "";
    else
      ADD_FAILURE() << chunk;
    lua_settop(L(), base);
    return text;
  }
  // The fields set since the last call, in set order.
  std::vector<Field> TakeFields() {
    std::vector<Field> fields;
    for (const host::TableField& field : m_host.Ui().Script().TakeFields())
      fields.push_back(field.isText ? Text(field.key, field.text) : Int(field.key, field.number));
    return fields;
  }

  static constexpr char kKeyActived[] = "Menagerie2.ActivedPet";

  bool m_withStateSpy = true;
  bool m_withActived = true;
  CActivedStandIn m_actived{m_log};
  class CNotActived final : public TModuleHelper<IModule> {
  } m_notActived;
  CStateSpy m_stateSpy{m_log};
  IPetStateTabUILogic* m_stateTab = nullptr;
};

}  // namespace bagtest
