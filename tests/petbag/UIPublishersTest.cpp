// The UI-event publisher and the item-event publisher: every UI command code
// and the ignored ones, before and after the host's close event, and every
// item happening, heard by spies of all their interfaces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PetUIHost.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One spy listens to both publishers and writes into the shared log, so the order of lines there
// is the order in which the events were heard.
class UIPublishersTest : public PetWindowsTest {
 protected:
  void SetUp() override {
    PetWindowsTest::SetUp();
    // A failed ASSERT in the base's SetUp only leaves that function, so without this check the
    // lookups below would go on with a host that is not ready.
    if (HasFatalFailure()) return;
    m_ui = ServiceFromModule<IEventPublisher>(Find("Menagerie2.PetUIEventPublisher"));
    m_items = ServiceFromModule<IEventPublisher>(Find("Menagerie2.PetItemEventPublisher"));
    ASSERT_NE(m_ui, nullptr);
    ASSERT_NE(m_items, nullptr);
    m_ui->AddListener(m_spy.AsListener(), 0);
    m_items->AddListener(m_spy.AsListener(), 0);
  }
  // The spy's lines only.
  Log SpyLines() {
    // TakeLog empties the log, dropped lines included, so a call returns just what came since the
    // last one. The rfind with position 0 tests for a prefix, and a new spy with another prefix
    // must be added here to be seen.
    Log lines;
    for (const std::string& line : TakeLog())
      if (line.rfind("spy ", 0) == 0 || line.rfind("ai ", 0) == 0 || line.rfind("other ", 0) == 0)
        lines.push_back(line);
    return lines;
  }

  IEventPublisher* m_ui = nullptr;
  IEventPublisher* m_items = nullptr;
  CUISpy m_spy{m_log};
};

// The number and the text are passed along for all codes, even those that use neither. An empty
// list means that no listener may hear anything.
struct CommandCase {
  EventParam code;
  EventParam n;
  const char* text;
  std::vector<std::string> heard;
};

// Shows the code with its number, which tells the two 1101 cases apart as 1101/9 and 1101/0.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.code << "/" << c.n; }

// The shift is done in 64 bits because a shift by 32 is not defined for a 32-bit int.
const std::int64_t kBeyond32Bits = std::int64_t{1} << 32;

// Case 1101 shows that a rename ignores the number, and 1102 that a point command ignores the
// text. The last codes have low halves that match real commands: 2^32 + 1021 would be an attack
// and 1000 - 2^32 an unload if they were cut to 32 bits.
const CommandCase kCommands[] = {
    {1000, 0, nullptr, {"spy unload"}},
    {1001, 0, nullptr, {"spy open learn"}},
    {1002, 0, nullptr, {"spy confirm learn"}},
    {1004, 0, nullptr, {"spy use item"}},
    {1006, 0, nullptr, {"spy check points"}},
    {1021, 0, nullptr, {"spy attack"}},
    {1022, 0, nullptr, {"spy stay"}},
    {1023, 0, nullptr, {"spy follow"}},
    {1024, 0, nullptr, {"spy mode active"}},
    {1025, 0, nullptr, {"spy mode defensive"}},
    {1026, 0, nullptr, {"spy mode passive"}},
    {1101, 9, "Rex", {"spy rename Rex"}},
    {1101, 0, nullptr, {"spy rename null"}},
    {1102, 7, "ignored", {"spy points1 7"}},
    {1103, -3, nullptr, {"spy points2 -3"}},
    {1104, 2147483647, nullptr, {"spy points3 2147483647"}},
    {1105, 1, nullptr, {"spy points4 1"}},
    {1106, 0, nullptr, {"spy confirm points"}},
    {1107, 0, nullptr, {"spy begin allocation"}},
    {1108, 0, nullptr, {"spy summon"}},
    {1109, 0, nullptr, {"spy recall"}},
    // Ignored codes.
    {1003, 0, nullptr, {}},
    {1005, 0, nullptr, {}},
    {1007, 0, nullptr, {}},
    {1020, 0, nullptr, {}},
    {1027, 0, nullptr, {}},
    {1100, 0, nullptr, {}},
    {999, 0, nullptr, {}},
    {1110, 0, nullptr, {}},
    {0, 0, nullptr, {}},
    {-1021, 0, nullptr, {}},
    // A code outside 32 bits is no code, whatever its low half says.
    {kBeyond32Bits + 1021, 0, nullptr, {}},
    {-kBeyond32Bits + 1000, 0, nullptr, {}},
    // A number outside 32 bits drops the point commands only.
    {1102, kBeyond32Bits + 7, nullptr, {}},
    {1105, -kBeyond32Bits, nullptr, {}},
    {1000, kBeyond32Bits, nullptr, {"spy unload"}},
};

class UICommands : public UIPublishersTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(UICommands, ReachTheirInterfaceOnlyUntilTheCloseEvent) {
  const CommandCase& c = GetParam();
  // The same command is sent three times: while open, after the close event, and after a later
  // start. The first pass proves that a heard command works, so the silence afterwards is due to
  // the closing.
  UICommand(c.code, c.n, c.text);
  EXPECT_EQ(SpyLines(), c.heard);

  m_host.Dispatch(3500, 105);
  UICommand(c.code, c.n, c.text);
  EXPECT_THAT(SpyLines(), IsEmpty());
  // Closed for good: a later start changes nothing.
  m_host.Dispatch(2, 1);
  UICommand(c.code, c.n, c.text);
  EXPECT_THAT(SpyLines(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Codes, UICommands, ::testing::ValuesIn(kCommands));

TEST_F(UIPublishersTest, ListenersAreTakenPerInterfaceOnceAndInOrder) {
  CUISpy other(m_log, "other");
  CAIOnlySpy aiOnly(m_log);
  // It takes none of the command interfaces, so adding it must neither fail nor produce a line.
  CStateSpy none(m_log);  // implements none of the five
  m_ui->AddListener(other.AsListener(), 0);
  m_ui->AddListener(&aiOnly, 0);
  m_ui->AddListener(&none, 0);
  // Added again: one entry, now at the end.
  m_ui->AddListener(m_spy.AsListener(), 0);

  // The spy was added first, in SetUp. Had the second adding been ignored it would stand before
  // the others, and had it made a second entry it would be heard twice.
  UICommand(1021);
  EXPECT_THAT(SpyLines(), ElementsAre("other attack", "ai attack", "spy attack"));
  // The AI-only spy is skipped here but heard the attack, which shows that a listener is entered
  // per interface and not as a whole.
  UICommand(1000);
  EXPECT_THAT(SpyLines(), ElementsAre("other unload", "spy unload"));

  // Removing must clear all entries of a listener, and it must also cope with one that was never
  // entered.
  m_ui->RemoveListener(other.AsListener());
  m_ui->RemoveListener(&aiOnly);
  m_ui->RemoveListener(&none);
  UICommand(1021);
  EXPECT_THAT(SpyLines(), ElementsAre("spy attack"));
}

TEST_F(UIPublishersTest, ANullEventIsIgnored) {
  // The publisher is itself a listener of the host's events, so it can be handed the null event
  // directly.
  auto* listener = ServiceFromModule<IEventListener>(Find("Menagerie2.PetUIEventPublisher"));
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(listener->OnEvent(nullptr), 0);
  EXPECT_THAT(SpyLines(), IsEmpty());
}

// ---- Item happenings -----------------------------------------------------------

TEST_F(UIPublishersTest, EveryItemHappeningReachesEveryListenerUntilStop) {
  // It does not take item events. If one reached it, its line would start with "ai " and pass the
  // filter.
  CAIOnlySpy notAnItemListener(m_log);
  m_items->AddListener(&notAnItemListener, 0);
  host::CGameUIService& ui = m_host.Ui().GameUI();

  // The first two numbers are heard as the cell and the third as the control, so {11, 6, 11, 0}
  // becomes 11:6 control 11. The move gives its source and target cells, 1:21 > 11:6.
  ui.RaiseItemCell(13, {10, 2, 10, 2});
  ui.RaiseItemCell(18, {11, 6, 11, 0});
  ui.RaiseItemCell(19, {11, 7, 11, 1});
  ui.RaiseItemCell(15, {1, 12, 1, 12});
  ui.RaiseItemMove({1, 21, {}, 11, 6, {}});
  // Drawing never goes through the publisher.
  ui.RaiseCellDraw({0, 0, 32, 32, 45, 0, 45, 0});

  EXPECT_THAT(SpyLines(), ElementsAre("spy click 10:2 control 10", "spy drag begin 11:6 control 11",
                                      "spy drag end 11:7 control 11", "spy use 1:12 control 1",
                                      "spy move 1:21 > 11:6"));

  // After the stop the events are raised again, and the host must hold no callback of type 13 any
  // more. So the silence comes from unregistering.
  m_host.Stop();
  ui.RaiseItemCell(13, {10, 2, 10, 2});
  ui.RaiseItemMove({1, 21, {}, 11, 6, {}});
  EXPECT_THAT(SpyLines(), IsEmpty());
  EXPECT_THAT(ui.Callbacks(13), IsEmpty());
}

TEST_F(UIPublishersTest, TheFiveCallbacksAreRegisteredInTheirOrderForEveryControl) {
  const int id = Find("Menagerie2.PetItemEventPublisher")->GetID();
  std::vector<int> types;
  for (const host::CallbackEntry& entry : m_host.Ui().GameUI().Callbacks()) {
    // Other modules register callbacks with the same host, so just this publisher's entries count.
    // Their order is compared too, with 16 before 15.
    if (entry.moduleId != id) continue;
    types.push_back(entry.type);
    EXPECT_EQ(entry.control, 0);
  }
  EXPECT_THAT(types, ElementsAre(13, 18, 19, 16, 15));
}

TEST_F(UIPublishersTest, WithThePublisherGoneTheCallbacksReachNobody) {
  const ModuleFactory create = m_host.Library()->Factory("CreatePetItemEventPublisher");
  ASSERT_NE(create, nullptr);
  IModule* second = create(&m_host.Kernel(), nullptr, "second");
  ASSERT_NE(second, nullptr);
  // Ending the second object leaves the class without a current publisher, while the host keeps
  // the callbacks registered. They must then do nothing, although the spy is still entered in the
  // first publisher.
  second->Release();

  m_host.Ui().GameUI().RaiseItemCell(13, {10, 2, 10, 2});
  m_host.Ui().GameUI().RaiseItemMove({1, 21, {}, 11, 6, {}});
  EXPECT_THAT(SpyLines(), IsEmpty());
}

}  // namespace
}  // namespace bagtest
