// The real module library inside the host stand-in, started, for the tests
// of the pet windows: the pet bar, the skill tab, the pet AI bar and the
// head portrait.
//
// One ordered log holds the host's transcript (requests, reminders with
// their channel, fired host events, UI events, control messages, item,
// effect and logger lines, and every draw call), a line per select-changed
// event ("select 2") and a line per call of the summoned-pet stand-in
// ("pet CommandAttack"). A test takes the kinds it follows.
//
// Cell happenings reach the modules as the item-event publisher delivers
// them, through the host's UI callbacks when the library has the publisher,
// else by calling each window's IItemEvent in subscription order. Draws
// always go through the host's type-17 and type-22 callbacks.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <lua.hpp>
#include <set>
#include <string>
#include <vector>

#include "Exports.h"
#include "HostService.h"
#include "IActivedPet.h"
#include "IItemEvent.h"
#include "IPet.h"
#include "IPetBarUILogic.h"
#include "IPetPackLogic.h"
#include "IPetSkillTabUILogic.h"
#include "IPetSystem.h"
#include "ISelectedPet.h"
#include "ItemServices.h"
#include "LibraryModules.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"
#include "PetProtocolEvents.h"
#include "PetUIEvents.h"
#include "PetWindowDoubles.h"
#include "ScriptApi.h"

namespace wintest {

using bagtest::Body;
using bagtest::PetEntry;

inline constexpr int kWolfCub = 21100001;
inline constexpr int kFireSprite = 21100002;
inline constexpr int kStoneTurtle = 21300001;
inline constexpr int kSkillBite = 31000101;   // bar skill, requirement 20, GBK name
inline constexpr int kSkillRend = 31000102;   // bar skill, requirement 30
inline constexpr int kSkillGuard = 32000101;  // auto-cast, not on the bar
inline constexpr int kSkillHowl = 32000102;

class CSelectSpy final : public TEventHelper<IPetSelectChangedEvent, 1> {
 public:
  explicit CSelectSpy(Log& log) : m_log(log) {}
  void OnSelectChanged(IPet* pet) override {
    m_log.push_back(pet != nullptr ? "select " + std::to_string(pet->GetBagIndex())
                                   : std::string("select none"));
  }

 private:
  Log& m_log;
};

class PetWindowsTest : public ::testing::Test {
 protected:
  // After the modules are made and the stand-ins registered, before start: a
  // test takes a service away here.
  virtual void BeforeStart() {}
  // Whether the summoned-pet stand-in takes the library's own module's key.
  virtual bool UseActivedPetStandIn() const { return true; }

  void SetUp() override {
    ASSERT_TRUE(m_host.World().Loaded()) << m_host.World().LoadError();
    std::string error;
    ASSERT_TRUE(m_host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) << error;
    m_host.CreateLibraryModules();
    const ModuleFactory createPet = m_host.Library()->Factory(host::kPetFactory);
    ASSERT_NE(createPet, nullptr);
    m_host.Group().RegisterChildClass(host::kPetChildClass, {{host::kPetModuleKey, createPet}});
    m_host.Registry().SetReleaseHook([this](int id) { m_host.Ui().DropModule(id); });
    m_host.Recorder().SetTranscript([this](const std::string& line) { m_log.push_back(line); },
                                    true);
    host::InstallHostTable(m_host);

    m_bag = ServiceFromModule<IPetPackLogic>(Find(menagerie2::kKeyPetPackLogic));
    m_system = ServiceFromModule<IPetSystem>(Find(menagerie2::kKeyPetSystemLogic));
    m_items = ServiceFromModule<IItemLogic>(Find(kServiceKeyItemLogic));
    ASSERT_NE(m_bag, nullptr);
    ASSERT_NE(m_system, nullptr);
    if (UseActivedPetStandIn())
      m_host.Registry().RegisterService(menagerie2::kKeyActivedPet, &m_actived);
    if (Find(menagerie2::kKeySelectedPet) == nullptr) {
      m_selected.system = m_system;
      m_host.Registry().RegisterService(menagerie2::kKeySelectedPet, &m_selected);
    }
    ServiceFromModule<IEventPublisher>(Find(menagerie2::kKeyPetPackLogic))->AddListener(&m_spy, 0);
    BeforeStart();
    m_host.Start();
    m_host.Recorder().SetTrace("draw", true);
    m_startLog = m_log;
    Take();
  }

  IModule* Find(const char* key) { return m_host.Registry().FindModule(key); }
  int IdOf(const char* key) {
    IModule* module = Find(key);
    return module != nullptr ? module->GetID() : -1;
  }
  // Sends one module alone the start (2, 1) or stop (2, 4) event.
  void SendTo(const char* key, std::uint32_t code) {
    CKernelEvent event{{0, 0}, 2, code, 0, 0, 0};
    if (auto* listener = ServiceFromModule<IEventListener>(Find(key))) listener->OnEvent(&event);
  }
  void Shadow(const char* key) { m_host.Registry().RegisterService(key, &m_shadow); }

  // Runs a chunk of Lua against the host table; the error text or "".
  std::string Run(const std::string& chunk) {
    lua_State* L = m_host.Lua().State();
    if (luaL_loadstring(L, chunk.c_str()) != 0) {
      std::string message = lua_tostring(L, -1);
      lua_pop(L, 1);
      return message;
    }
    const host::CallResult result = m_host.Lua().ProtectedCall(0, 0);
    return result.ok ? std::string() : result.message;
  }

  // ---- Pets -----------------------------------------------------------------

  void List(const std::vector<PetRecord>& records) {
    Body body = bagtest::PetListMessage(records);
    Receive(kPetMsgReply, body);
  }
  void List(std::initializer_list<PetEntry> pets) {
    std::vector<PetRecord> records;
    for (const PetEntry& pet : pets) records.push_back(bagtest::MakeRecord(pet));
    List(records);
  }
  void View(const PetRecord& record) {
    Body body = bagtest::ViewPetMessage(record);
    Receive(kPetMsgView, body);
  }
  void Receive(int message, Body& body) {
    m_host.Dispatch(2700, static_cast<std::uint32_t>(message), 0,
                    reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }
  IPet* Pet(int index) { return m_bag->GetPet(index, kPetKindOwn); }
  // The type id of every cell of a container row, 0 for an empty cell.
  std::vector<int> Types(int container, int row) {
    IItemContainer* cells = m_items->GetItemManager()->GetContainer(container, row);
    std::vector<int> types;
    for (std::uint32_t cell = 0; cells != nullptr && cell < cells->GetCapacity(); ++cell) {
      IItem* item = cells->GetItemAt(static_cast<int>(cell));
      types.push_back(item != nullptr ? item->GetTypeId() : 0);
    }
    return types;
  }
  IPetStatus* Status(int index) {
    return PetStatusOf(m_items->GetItemManager()->GetItem(10, 0, index));
  }

  // ---- Cell happenings, as the item-event publisher delivers them -------------

  bool HasItemPublisher() { return Find(menagerie2::kKeyPetItemEventPublisher) != nullptr; }
  void Deliver(const std::function<void(IItemEvent*)>& call) {
    for (const char* key : {"Menagerie2.PetAIUILogic", menagerie2::kKeyPetBarUILogic,
                            menagerie2::kKeyPetSkillTabUILogic})
      if (IItemEvent* listener = ServiceFromModule<IItemEvent>(Find(key))) call(listener);
  }
  void Cell(int type, ItemCellEvent e) {
    if (HasItemPublisher()) {
      m_host.Ui().GameUI().RaiseItemCell(type, e);
      return;
    }
    Deliver([&](IItemEvent* l) {
      switch (type) {
        case kUICallbackItemClick:
          l->OnItemClick(&e);
          break;
        case kUICallbackItemUse:
          l->OnItemActivate(&e);
          break;
        case kUICallbackItemDragBegin:
          l->OnItemDragBegin(&e);
          break;
        default:
          l->OnItemDragEnd(&e);
          break;
      }
    });
  }
  void Click(int container, int cell, int control, int index) {
    Cell(kUICallbackItemClick, {container, cell, control, index});
  }
  void Activate(int container, int cell) {
    Cell(kUICallbackItemUse, {container, cell, container, cell});
  }
  void DragBegin(int container, int cell) {
    Cell(kUICallbackItemDragBegin, {container, cell, container, cell});
  }
  void DragEnd(int container, int cell) {
    Cell(kUICallbackItemDragEnd, {container, cell, container, cell});
  }
  void Drop(int sourceContainer, int sourceCell, int targetContainer, int targetCell) {
    ItemMoveRecord move{};
    move.sourceContainer = sourceContainer;
    move.sourceCell = sourceCell;
    move.targetContainer = targetContainer;
    move.targetCell = targetCell;
    if (HasItemPublisher()) {
      m_host.Ui().GameUI().RaiseItemMove(move);
      return;
    }
    Deliver([&](IItemEvent* l) { l->OnItemMove(&move); });
  }
  // A draw of one cell at (100, 200), 40 x 40 pixels.
  host::RaiseResult Draw(int container, int cell, int control, int index) {
    return m_host.Ui().GameUI().RaiseCellDraw({100, 200, 40, 40, container, cell, control, index});
  }
  host::RaiseResult DrawCell(int container, int cell) {
    return Draw(container, cell, container, cell);
  }

  // ---- What happened ---------------------------------------------------------

  // The log lines of the kinds (a line starting with one of them) since the
  // last call; every call empties the log. A reminder line reads
  // "remind NUM chCHANNEL[ TEXT]"; a cooldown line leaves out the remaining
  // and the whole time (the host's cooldowns run on the system clock).
  Log Take(std::initializer_list<const char*> kinds = {}) {
    const std::vector<host::ReminderRecord> shown = m_host.Recorder().TakeReminders();
    m_host.Ui().Display().TakeDraws();
    std::size_t reminder = 0;
    Log taken;
    for (std::string line : m_log) {
      if (line.rfind("remind ", 0) == 0 && reminder < shown.size()) {
        const host::ReminderRecord& r = shown[reminder++];
        const std::string head = "remind " + std::to_string(r.number);
        line = head + " ch" + std::to_string(r.channel) + line.substr(head.size());
      }
      if (line.rfind("draw cooldown ", 0) == 0)
        line = line.substr(0, line.rfind(' ', line.rfind(' ') - 1));
      for (const char* kind : kinds)
        if (line.rfind(kind, 0) == 0) {
          taken.push_back(line);
          break;
        }
    }
    m_log.clear();
    return taken;
  }

  Log m_log;
  Log m_startLog;  // what the start event did
  CSelectSpy m_spy{m_log};
  CActivedPetDouble m_actived{m_log};
  CSelectedPetStandIn m_selected;
  CShadowModule m_shadow;
  host::CModuleHost m_host;
  IPetPackLogic* m_bag = nullptr;
  IPetSystem* m_system = nullptr;
  IItemLogic* m_items = nullptr;
};

}  // namespace wintest
