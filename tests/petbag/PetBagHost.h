// The real module library inside the host stand-in, started, with the host's
// world and UI services, for the tests of the pet bag and the pet-system
// module.
//
// One ordered log holds what a player's client would see and what the tests
// follow across modules: the host's transcript lines of UI events,
// reminders and fired host events, a line per IPetSelectChangedEvent
// ("select 2", "select none"), a line per pet module made ("made") and per
// module or child object released ("release ID"). The item lines of the
// world are kept apart; the containers are read through the item service
// itself.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "HostService.h"
#include "IPet.h"
#include "IPetPackLogic.h"
#include "IPetSystem.h"
#include "ItemServices.h"
#include "LibraryModules.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"

namespace bagtest {

using Log = std::vector<std::string>;

// Pet types, skills and actors of the sandbox data set.
inline constexpr int kWolfCub = 21100001;     // class 1, band skills 3100010x, basic 34100000
inline constexpr int kFireSprite = 21100002;  // class 2, band skills 3100020x, basic 34100001
inline constexpr int kStoneTurtle = 21300001;
inline constexpr std::uint32_t kSkillRend = 31000102;
inline constexpr std::uint32_t kSkillBite = 31000101;  // its name is GBK
inline constexpr std::uint32_t kSkillGuard = 32000101;
inline constexpr std::uint32_t kSkillHowl = 32000102;
inline constexpr int kOtherPlayersPetActor = 3002;

// Records a line per select-changed event.
class CSelectSpy final : public TEventHelper<IPetSelectChangedEvent, 1> {
 public:
  explicit CSelectSpy(Log& log) : m_log(log) {}
  void OnSelectChanged(IPet* pet) override {
    m_log.push_back(pet != nullptr ? "select " + std::to_string(pet->GetBagIndex())
                                   : std::string("select none"));
    m_last = pet;
  }
  IPet* Last() const { return m_last; }

 private:
  Log& m_log;
  IPet* m_last = nullptr;
};

// Where the pet-window containers are, by kind 0 (own pets) and 1 (viewed).
inline constexpr int kBag[2] = {10, 80};
inline constexpr int kEquipment[2] = {11, 81};
inline constexpr int kSkillCells[2] = {45, 82};
inline constexpr int kBandCells[2] = {46, 83};
inline constexpr int kSummonedBar = 52;

class PetBagHostTest : public ::testing::Test {
 protected:
  // Runs after the modules are made and before they start: a test takes a
  // service off the registry or puts a stand-in in its place here.
  virtual void BeforeStart() {}

  void SetUp() override {
    ASSERT_TRUE(m_host.World().Loaded()) << m_host.World().LoadError();
    std::string error;
    ASSERT_TRUE(m_host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) << error;
    CreateAndStart();
  }

  // Makes the library's modules, lets BeforeStart change the registry, and
  // starts them; the log begins empty. Also a host's second life, after
  // Release().
  void CreateAndStart() {
    m_host.CreateLibraryModules();
    // The bag is tested alone: the pet windows that answer its events with
    // cells and UI events of their own, or make effects of their own, are
    // never started.
    for (const char* window : {"Menagerie2.PetSkillTabUILogic", "Menagerie2.PetAIUILogic"}) {
      if (auto* listener = ServiceFromModule<IEventListener>(Find(window)))
        listener->Unsubscribe(&m_host.Dispatcher());
    }
    BeforeStart();

    const ModuleFactory createPet = m_host.Library()->Factory(host::kPetFactory);
    ASSERT_NE(createPet, nullptr);
    m_host.Group().RegisterChildClass(
        host::kPetChildClass,
        {{host::kPetModuleKey,
          [this, createPet](IKernel* kernel, IModuleRegistry* owner, const char* name) {
            m_log.push_back("made");
            return createPet(kernel, owner, name);
          }}});
    m_host.Registry().SetReleaseHook([this](int id) {
      m_host.Ui().DropModule(id);
      m_log.push_back("release " + std::to_string(id));
    });
    m_host.Recorder().SetTranscript([this](const std::string& line) { Transcribe(line); }, false);

    m_bag = ServiceFromModule<IPetPackLogic>(Find("Menagerie2.PetPackLogic"));
    m_system = ServiceFromModule<IPetSystem>(Find("Menagerie2.PetSystemLogic"));
    m_items = ServiceFromModule<IItemLogic>(m_host.Registry().FindModule(kServiceKeyItemLogic));
    ASSERT_NE(m_bag, nullptr);
    ASSERT_NE(m_system, nullptr);
    ASSERT_NE(m_items, nullptr);
    // Heard first: the spy is on the bag's list before the modules start.
    ServiceFromModule<IEventPublisher>(Find("Menagerie2.PetPackLogic"))->AddListener(&m_spy, 0);
    m_host.Start();
    m_log.clear();
    m_itemLines.clear();
  }

  IModule* Find(const char* key) { return m_host.Registry().FindModule(key); }

  // ---- Server messages through the host's dispatch -------------------------

  void Receive(int message, Body& body) {
    m_host.Dispatch(2700, static_cast<std::uint32_t>(message), 0,
                    reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }
  void List(std::initializer_list<PetEntry> pets) {
    Body body = PetListMessage(pets);
    Receive(kPetMsgReply, body);
  }
  void ListRecords(const std::vector<PetRecord>& records) {
    Body body = PetListMessage(records);
    Receive(kPetMsgReply, body);
  }
  void View(const PetRecord& record) {
    Body body = ViewPetMessage(record);
    Receive(kPetMsgView, body);
  }

  // ---- What happened --------------------------------------------------------

  // The log since the last call, and empties it.
  Log TakeLog() {
    Log taken;
    taken.swap(m_log);
    return taken;
  }
  Log TakeItemLines() {
    Log taken;
    taken.swap(m_itemLines);
    return taken;
  }

  // ---- Containers -------------------------------------------------------------

  IItem* Item(int container, int row, int cell) {
    return m_items->GetItemManager()->GetItem(container, row, cell);
  }
  // The type id of every cell of a container row, 0 for an empty cell.
  std::vector<int> Types(int container, int row) {
    IItemContainer* cells = m_items->GetItemManager()->GetContainer(container, row);
    std::vector<int> types;
    if (cells == nullptr) return types;
    for (std::uint32_t cell = 0; cell < cells->GetCapacity(); ++cell) {
      IItem* item = cells->GetItemAt(static_cast<int>(cell));
      types.push_back(item != nullptr ? item->GetTypeId() : 0);
    }
    return types;
  }
  // The record a pet item carries.
  PetRecord RecordOf(IItem* item) {
    PetRecord record{};
    const void* extra = item != nullptr ? item->GetExtraData() : nullptr;
    if (extra != nullptr) std::memcpy(&record, extra, sizeof record);
    return record;
  }
  IPetStatus* StatusOf(IItem* item) { return PetStatusOf(item); }

  // ---- Pet modules --------------------------------------------------------------

  // The module IDs of the group's child objects (one per pet module).
  std::set<int> Children() {
    std::set<int> ids;
    for (host::CModuleChild* child : m_host.Group().Children()) ids.insert(child->GetID());
    return ids;
  }
  // The child object that owns a pet module, by its module ID; -1 for null.
  static int ChildOf(IPet* pet) {
    if (pet == nullptr) return -1;
    IModule* child = ModulePartOf(pet->GetOwner());
    return child != nullptr ? child->GetID() : -1;
  }
  IPet* Pet(int index) { return m_bag->GetPet(index, kPetKindOwn); }

  // The logs and the spy outlive the host, which still reports while it ends.
  Log m_log;
  Log m_itemLines;
  CSelectSpy m_spy{m_log};
  host::CModuleHost m_host;
  IPetPackLogic* m_bag = nullptr;
  IPetSystem* m_system = nullptr;
  IItemLogic* m_items = nullptr;

 private:
  void Transcribe(const std::string& line) {
    if (line.rfind("item ", 0) == 0) {
      m_itemLines.push_back(line);
      return;
    }
    for (const char* kind : {"uievent", "remind", "fire", "send", "dialog"}) {
      if (line.rfind(kind, 0) == 0) m_log.push_back(line);
    }
  }
};

// The same host before any pet is there, with three pets listed.
class ThreePetsTest : public PetBagHostTest {
 protected:
  void SetUp() override {
    PetBagHostTest::SetUp();
    if (HasFatalFailure()) return;
    List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kSkillBite, 0, kSkillGuard}},
          {70000002, 1, kFireSprite, 1, "Ember", 45, {kSkillHowl}},
          {70000003, 2, kStoneTurtle, 1, "Shelly", 75, {}}});
    TakeLog();
    TakeItemLines();
  }
};

}  // namespace bagtest
