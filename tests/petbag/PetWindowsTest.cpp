// The learn-skill and release windows inside the host stand-in, with the
// real pet bag, protocol handler and host services, and stand-ins for the
// partners they only call: the selected pet, the item-use module's pending
// item, the pet bar and the UI-event publisher that delivers their commands.
//
// The windows' commands are called the way the publisher calls them, on the
// listener the window subscribed at start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Exports.h"
#include "IPetBarUILogic.h"
#include "IPetItemUILogic.h"
#include "ISelectedPet.h"
#include "PetBagHost.h"
#include "PetUIEvents.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CSelectedPetStandIn final : public TModuleHelper<ISelectedPet> {
 public:
  IPet* GetSelectedPet() override { return m_pet; }
  int GetSelectedPetActorAttr(int) override { return 0; }
  IPet* m_pet = nullptr;
};

class CItemUseStandIn final : public TModuleHelper<IPetItemUILogic> {
 public:
  void GetPendingItemPlace(ItemCellEvent* out) override { *out = m_place; }
  int GetSelectedPetType() override { return 0; }
  int GetPendingSkillType() override { return 0; }
  bool IsRepeatSkill() override { return m_repeat; }
  bool GetPendingBookPlace(ItemCellEvent* out) override {
    *out = m_place;
    return true;
  }
  bool IsRepeatSkillOf(IPet*) override { return m_repeat; }
  // The skill book of bag cell 12, dropped on the skill-book grid (control 47).
  ItemCellEvent m_place{1, 12, 47, 0};
  bool m_repeat = false;
};

class CPetBarStandIn final : public TModuleHelper<IPetBarUILogic> {
 public:
  explicit CPetBarStandIn(Log& log) : m_log(log) {}
  bool IsBarSlotUsable(int) override { return true; }
  bool IsBarCellEmpty(int) override { return false; }
  int FindFreeBarCell() override { return -1; }
  int PlacePetAt(const ItemMoveRecord*) override { return 0; }
  int TakePetFromBar(const ItemMoveRecord* move) override {
    std::int32_t values[13];
    std::memcpy(values, move, sizeof values);
    std::string line = "take";
    for (std::int32_t value : values) line += " " + std::to_string(value);
    m_log.push_back(line);
    return 0;
  }
  int PlacePetInFreeCell(const std::int32_t*) override { return 0; }
  int GetWashPointCell() override { return -1; }
  void SetWashPointCell(int) override {}

 private:
  Log& m_log;
};

class CUIEventPublisherStandIn final : public TModuleHelper<IPetUIEventPublisher>,
                                       public IEventPublisher {
 public:
  void AddListener(IEvent* listener, EventParam parameter) override {
    m_listeners.push_back({listener, parameter});
  }
  void RemoveListener(IEvent*) override {}
  template <class TEvent>
  TEvent* Listener() const {
    for (const auto& entry : m_listeners)
      if (auto* found = dynamic_cast<TEvent*>(entry.first)) return found;
    return nullptr;
  }
  // The entries of the two windows' listeners (other modules subscribe too).
  std::vector<std::pair<IEvent*, EventParam>> WindowEntries() const {
    std::vector<std::pair<IEvent*, EventParam>> found;
    for (const auto& entry : m_listeners) {
      if (dynamic_cast<IPetLearnSkillUIEvent*>(entry.first) != nullptr ||
          dynamic_cast<IPetUnloadUIEvent*>(entry.first) != nullptr)
        found.push_back(entry);
    }
    return found;
  }
  std::vector<std::pair<IEvent*, EventParam>> m_listeners;
};

class PetWindowsTest : public PetBagHostTest {
 protected:
  void BeforeStart() override {
    for (const auto& [key, standIn] : StandIns()) m_host.Registry().RegisterService(key, standIn);
  }

  void SetUp() override {
    PetBagHostTest::SetUp();
    if (HasFatalFailure()) return;
    List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {}},
          {70000002, 2, kFireSprite, 1, "Ember", 45, {}}});
    TakeLog();
    m_learn = m_publisher.Listener<IPetLearnSkillUIEvent>();
    m_unload = m_publisher.Listener<IPetUnloadUIEvent>();
    ASSERT_NE(m_learn, nullptr);
    ASSERT_NE(m_unload, nullptr);
  }

  void TearDown() override {
    for (const auto& entry : StandIns()) m_host.Registry().RegisterService(entry.first, nullptr);
    PetBagHostTest::TearDown();
  }

  // Both windows look their partners up again, as at the start.
  void RestartWindows() {
    CKernelEvent start{};
    start.category = 2;
    start.code = 1;
    for (const char* key : {menagerie2::kKeyPetLearnSkillUILogic, menagerie2::kKeyUnloadPetUILogic})
      ServiceFromModule<IEventListener>(Find(key))->OnEvent(&start);
  }

  void Select(IPet* pet) { m_selected.m_pet = pet; }

  // The player's bag (container 1, 60 cells) with items in every cell but
  // the free ones.
  void FillBagExcept(std::initializer_list<int> freeCells) {
    IItemContainer* bag = m_items->GetItemManager()->GetContainer(1, 0);
    ASSERT_NE(bag, nullptr);
    for (int cell = 0; cell < static_cast<int>(bag->GetCapacity()); ++cell) {
      const bool keepFree = std::find(freeCells.begin(), freeCells.end(), cell) != freeCells.end();
      if (keepFree) {
        bag->RemoveItem(cell);
      } else if (bag->GetItemAt(cell) == nullptr) {
        bag->PutItem(cell, m_items->CreateItem(kItemKindEquipment, 6010001), 1);
      }
    }
    TakeItemLines();
  }

  std::vector<std::pair<const char*, IModule*>> StandIns() {
    return {{"Menagerie2.SelectedPet", &m_selected},
            {"Menagerie2.PetItemUILogic", &m_itemUse},
            {"Menagerie2.PetBarUILogic", &m_bar},
            {"Menagerie2.PetUIEventPublisher", &m_publisher}};
  }

  CSelectedPetStandIn m_selected;
  CItemUseStandIn m_itemUse;
  CPetBarStandIn m_bar{m_log};
  CUIEventPublisherStandIn m_publisher;
  IPetLearnSkillUIEvent* m_learn = nullptr;
  IPetUnloadUIEvent* m_unload = nullptr;
};

// The learn request (message 8, use-item command 2) for the book of bag cell
// 12 (position 12 of page 0) on the pet of bag index 2: target container 33
// with the bag index as its position and x -1, use type 5, one item.
const std::string kLearnBookOnPet2 = "send 8 02010c00000000000521ff0201";

// ---- Learn-skill window ----------------------------------------------------------

TEST_F(PetWindowsTest, BothWindowsSubscribeWithParameterZero) {
  const auto entries = m_publisher.WindowEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].second, 0);
  EXPECT_EQ(entries[1].second, 0);
}

TEST_F(PetWindowsTest, OpeningFixesTheSelectedPetAndConfirmingTeachesItThePendingBook) {
  Select(Pet(2));
  m_learn->OnOpenLearnSkill();
  EXPECT_THAT(TakeLog(), ElementsAre("uievent 85 UI.gameui.dlgPetLearnSkill"));

  // The target stays the pet of the opening, whichever pet is selected now.
  Select(Pet(0));
  m_learn->OnConfirmLearn();
  m_learn->OnConfirmLearn();  // a second confirmation sends again

  EXPECT_THAT(TakeLog(), ElementsAre(kLearnBookOnPet2, kLearnBookOnPet2));
}

TEST_F(PetWindowsTest, ThePendingPlaceIsSentWhateverItHolds) {
  Select(Pet(0));
  m_learn->OnOpenLearnSkill();
  TakeLog();
  // Bag cell 25 is position 5 of page 1; the control and index are not sent.
  m_itemUse.m_place = ItemCellEvent{1, 25, 99, 7};

  m_learn->OnConfirmLearn();

  EXPECT_THAT(TakeLog(), ElementsAre("send 8 02010501000000000521ff0001"));
}

TEST_F(PetWindowsTest, ConfirmingBeforeAnyOpeningSendsNothing) {
  Select(Pet(2));
  m_learn->OnConfirmLearn();
  EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(PetWindowsTest, ABookWhoseSkillThePetHasIsRemindedAndNotSent) {
  Select(Pet(2));
  m_learn->OnOpenLearnSkill();
  TakeLog();
  m_itemUse.m_repeat = true;

  m_learn->OnConfirmLearn();

  EXPECT_THAT(TakeLog(), ElementsAre("remind 21515"));
}

TEST_F(PetWindowsTest, OpeningForAPetWithoutBagIndexClearsTheTarget) {
  Select(Pet(2));
  m_learn->OnOpenLearnSkill();
  TakeLog();
  IPet* viewed = m_bag->GetViewedPet();  // another player's pet: no bag index
  ASSERT_NE(viewed, nullptr);
  ASSERT_EQ(viewed->GetBagIndex(), -1);
  Select(viewed);
  TakeLog();

  m_learn->OnOpenLearnSkill();
  m_learn->OnConfirmLearn();

  EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(PetWindowsTest, OpeningWithoutASelectedPetKeepsTheTarget) {
  Select(Pet(2));
  m_learn->OnOpenLearnSkill();
  TakeLog();
  Select(nullptr);

  m_learn->OnOpenLearnSkill();
  m_learn->OnConfirmLearn();

  EXPECT_THAT(TakeLog(), ElementsAre(kLearnBookOnPet2));
}

// The stop ends the learn window's target, even for the same pet listed
// again in the next session; both windows stay subscribed through it.
TEST_F(PetWindowsTest, TheStopEventEndsTheTargetAndKeepsTheSubscriptions) {
  Select(Pet(2));
  m_learn->OnOpenLearnSkill();
  Select(nullptr);  // the pets go with the stop
  m_host.Stop();
  EXPECT_EQ(m_publisher.WindowEntries().size(), 2u);
  m_host.Start();
  List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {}},
        {70000002, 2, kFireSprite, 1, "Ember", 45, {}}});
  Select(Pet(0));
  TakeLog();

  m_learn->OnConfirmLearn();

  EXPECT_THAT(TakeLog(), IsEmpty());
}

// ---- Release window --------------------------------------------------------------

TEST_F(PetWindowsTest, AFullBagIsRemindedAndNothingMoves) {
  Select(Pet(2));
  FillBagExcept({});
  m_unload->OnConfirmUnload();
  EXPECT_THAT(TakeLog(), ElementsAre("remind 21527"));
}

TEST_F(PetWindowsTest, TheMoveTargetsTheLowestFreeCell) {
  Select(Pet(2));
  FillBagExcept({7, 3});
  m_unload->OnConfirmUnload();
  EXPECT_THAT(TakeLog(), ElementsAre("take 10 2 0 0 1 3 0 0 0 0 0 0 0"));
}

TEST_F(PetWindowsTest, TheLastCellOfTheBagIsFoundToo) {
  Select(Pet(0));
  FillBagExcept({59});
  m_unload->OnConfirmUnload();
  EXPECT_THAT(TakeLog(), ElementsAre("take 10 0 0 0 1 59 0 0 0 0 0 0 0"));
}

TEST_F(PetWindowsTest, WithoutASelectedBagPetNothingIsShownEvenWhenTheBagIsFull) {
  IPet* viewed = m_bag->GetViewedPet();  // bag index -1
  ASSERT_NE(viewed, nullptr);
  FillBagExcept({});
  TakeLog();

  Select(nullptr);
  m_unload->OnConfirmUnload();
  Select(viewed);
  m_unload->OnConfirmUnload();

  EXPECT_THAT(TakeLog(), IsEmpty());
}

// ---- Missing partners ------------------------------------------------------------

struct MissingCase {
  const char* name;
  const char* key;  // the partner's key, taken off the registry
  // What opening, confirming the learning and confirming the release show
  // with pet 2 selected and bag cell 4 the only free one.
  std::vector<std::string> log;
};

class MissingPartner : public PetWindowsTest, public ::testing::WithParamInterface<MissingCase> {
 protected:
  // The pet system does not start without the reminder service, so the
  // partner goes only once the pets are listed.
  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    // A module of another kind under the key: found, but not the partner
    // (a service key could be emptied, a library module's not).
    if (GetParam().key != nullptr) m_host.Registry().RegisterService(GetParam().key, &m_blank);
    RestartWindows();
  }
  void TearDown() override {
    if (GetParam().key != nullptr) m_host.Registry().RegisterService(GetParam().key, nullptr);
    PetWindowsTest::TearDown();
  }

  class CBlankModule final : public TModuleHelper<IModule> {};
  CBlankModule m_blank;
};

TEST_P(MissingPartner, SkipsTheWorkThatNeedsIt) {
  Select(Pet(2));
  FillBagExcept({4});
  m_learn->OnOpenLearnSkill();
  m_learn->OnConfirmLearn();
  m_unload->OnConfirmUnload();
  EXPECT_EQ(TakeLog(), GetParam().log);
}

const std::string kOpened = "uievent 85 UI.gameui.dlgPetLearnSkill";
const std::string kReleased = "take 10 2 0 0 1 4 0 0 0 0 0 0 0";

const MissingCase kMissingCases[] = {
    {"Nothing", nullptr, {kOpened, kLearnBookOnPet2, kReleased}},
    // No window opens, so there is no target to teach.
    {"GameUI", "GameUI", {kReleased}},
    {"RemindSystem", "RemindSystem", {kOpened, kReleased}},
    // The bag cannot be searched: it counts as full.
    {"ItemLogic", "ItemLogic", {kOpened, kLearnBookOnPet2, "remind 21527"}},
    {"SelectedPet", "Menagerie2.SelectedPet", {}},
    {"ItemUse", "Menagerie2.PetItemUILogic", {kOpened, kReleased}},
    {"PetBar", "Menagerie2.PetBarUILogic", {kOpened, kLearnBookOnPet2}},
    {"ProtocolHandler", "Menagerie2.PetProtocolHandler", {kOpened, kReleased}},
    // The learn window cannot tell its pet is still at the index: no request.
    {"PetBag", "Menagerie2.PetPackLogic", {kOpened, kReleased}},
};

INSTANTIATE_TEST_SUITE_P(Partners, MissingPartner, ::testing::ValuesIn(kMissingCases),
                         [](const ::testing::TestParamInfo<MissingCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace bagtest

namespace bagtest {
namespace {

// The windows' commands as the host raises them, through the library's own
// UI-event publisher and selected pet.
class PetWindowCommandsTest : public ThreePetsTest {
 protected:
  void Command(int code) { m_host.Dispatch(2600, 1301, code, 0, 0); }
};

TEST_F(PetWindowCommandsTest, OpeningTheLearnSkillWindowShowsItForTheSelectedPet) {
  ASSERT_NE(m_spy.Last(), nullptr);  // the last listed pet is the selected one

  Command(1001);

  EXPECT_THAT(TakeLog(), ::testing::ElementsAre("uievent 85 UI.gameui.dlgPetLearnSkill"));
}

}  // namespace
}  // namespace bagtest
