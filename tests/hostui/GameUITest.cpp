// The game UI: script functions in the host's Lua state, UI callbacks by
// type and control, UI script events and controls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UiTestSupport.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// ---- script functions ------------------------------------------------------

int Twice(lua_State* L) {
  // lua_tointeger reads a missing argument as 0, so a call without one answers 0. The returned 1
  // is the number of results Lua takes from the top of the stack.
  lua_pushinteger(L, 2 * lua_tointeger(L, 1));
  return 1;
}

int Answer42(lua_State* L) {
  lua_pushinteger(L, 42);
  return 1;
}

class ScriptFunctions : public UiHostTest {};

TEST_F(ScriptFunctions, AreCallableByNameUntilTheirModuleIsUnregistered) {
  // No library is loaded by this test: 7 is just a module id that ties the registration to the
  // UnregisterModule(7) below.
  ASSERT_EQ(GameUI()->RegisterScriptFunction("lua_Twice", &Twice, 7), 0);
  EXPECT_EQ(Number("return lua_Twice(21)"), 42);
  EXPECT_EQ(m_host.Ui().GameUI().ScriptFunctions().at("lua_Twice"), 7);
  // A second reference outlives the global name. Once the module is gone the kept value must raise
  // a Lua error that names the function, not jump to code that may have been unloaded.
  ASSERT_TRUE(Run("kept = lua_Twice"));

  EXPECT_EQ(GameUI()->UnregisterModule(7), 0);
  EXPECT_TRUE(Boolean("return lua_Twice == nil"));
  EXPECT_THAT(RunError("kept(1)"), HasSubstr("lua_Twice: function is no longer registered"));
  EXPECT_TRUE(m_host.Ui().GameUI().ScriptFunctions().empty());
}

TEST_F(ScriptFunctions, UnregisteringOneModuleLeavesTheOthers) {
  // Both names share one C function, so the removal has to go by module id; going by function
  // pointer would take lua_Eight as well.
  GameUI()->RegisterScriptFunction("lua_Seven", &Answer42, 7);
  GameUI()->RegisterScriptFunction("lua_Eight", &Answer42, 8);
  GameUI()->UnregisterModule(7);
  EXPECT_TRUE(Boolean("return lua_Seven == nil and lua_Eight() == 42"));
}

TEST_F(ScriptFunctions, ALaterRegistrationOfTheNameReplacesTheFunctionAndItsOwner) {
  GameUI()->RegisterScriptFunction("lua_Shared", &Twice, 7);
  GameUI()->RegisterScriptFunction("lua_Shared", &Answer42, 8);
  EXPECT_EQ(Number("return lua_Shared(1)"), 42);
  // The second registration moved the name to module 8, so this call must find nothing of module 7
  // to remove.
  GameUI()->UnregisterModule(7);  // no longer the owner
  EXPECT_EQ(Number("return lua_Shared(1)"), 42);
  GameUI()->UnregisterModule(8);
  EXPECT_TRUE(Boolean("return lua_Shared == nil"));
}

TEST_F(ScriptFunctions, AModuleStartedAgainRegistersAgain) {
  // The second round fails if the first leaves behind anything that blocks the name or keeps it
  // marked as unregistered.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(GameUI()->RegisterScriptFunction("lua_Twice", &Twice, 7), 0);
    EXPECT_EQ(Number("return lua_Twice(4)"), 8) << round;
    GameUI()->UnregisterModule(7);
    EXPECT_TRUE(Boolean("return lua_Twice == nil")) << round;
  }
}

TEST_F(ScriptFunctions, RefuseANullOrEmptyNameOrANullFunction) {
  EXPECT_EQ(GameUI()->RegisterScriptFunction(nullptr, &Twice, 7), -1);
  EXPECT_EQ(GameUI()->RegisterScriptFunction("", &Twice, 7), -1);
  // A usable name with a null function must leave neither a global nor a list entry, which the two
  // checks below confirm.
  EXPECT_EQ(GameUI()->RegisterScriptFunction("lua_None", nullptr, 7), -1);
  EXPECT_TRUE(Boolean("return lua_None == nil"));
  EXPECT_TRUE(m_host.Ui().GameUI().ScriptFunctions().empty());
}

TEST_F(ScriptFunctions, AreListedForScriptsWithTheirModules) {
  GameUI()->RegisterScriptFunction("lua_A", &Twice, 3);
  GameUI()->RegisterScriptFunction("lua_B", &Twice, 4);
  EXPECT_TRUE(Boolean("local f = host.scriptfunctions() return f.lua_A == 3 and f.lua_B == 4"));
}

// ---- UI callbacks ----------------------------------------------------------

// What the recording callbacks saw: which one, and the record's integers.
struct Seen {
  // The template argument of Recording, or 9 for UnregisterVictim.
  int which;
  std::vector<std::int32_t> record;
  bool hadControl;
};
// Shared by the callbacks and the tests, since a callback has no access to the fixture object.
// Called() empties it, so a test that needs the records reads them here first.
std::vector<Seen> g_seen;
// Set it before the raise and never above the record's real size, because the copy in Recording
// has no other bound. A smaller number is fine and gives the leading integers only.
std::size_t g_recordInts = 0;  // how many integers the record of the raise has
// Indexed by the template argument, so Recording may be instantiated with 0 to 3 only.
int g_resultOf[4] = {};        // what each recording callback answers

// The number is a template argument so that each instantiation is a function with its own address.
// That lets a test register several callbacks and tell them apart without passing any state along.
template <int Which>
int Recording(const void* record, IUIControl* control) {
  // Starts as zeros, so a null record shows up as g_recordInts zeros.
  std::vector<std::int32_t> ints(g_recordInts);
  if (record != nullptr && g_recordInts > 0)
    std::memcpy(ints.data(), record, g_recordInts * sizeof(std::int32_t));
  g_seen.push_back({Which, ints, control != nullptr});
  return g_resultOf[Which];
}

class Callbacks : public UiHostTest {
 protected:
  void SetUp() override {
    // These globals outlive each fixture object; without the reset one test's calls and answers
    // would leak into the next.
    g_seen.clear();
    g_recordInts = 0;
    for (int& result : g_resultOf) result = 0;
  }
  // Gives the order of the calls and forgets them, so a second call reports only what was raised
  // in between.
  std::vector<int> Called() {
    std::vector<int> which;
    for (const Seen& seen : g_seen) which.push_back(seen.which);
    g_seen.clear();
    return which;
  }
  // The host's side of the service, which raises callbacks and lists them. GameUI() is the side
  // modules register through.
  host::CGameUIService& Ui() { return m_host.Ui().GameUI(); }
};

// One raise of one type against one registration.
struct FilterCase {
  const char* name;
  int registeredType;
  // 0 takes any control, another number only a raise for that control; dialog answers ignore it.
  int registeredControl;
  int raisedType;
  int raisedControl;  // the record's control (target container for 16, code for 22)
  bool called;
};

class CallbackFilter : public Callbacks, public ::testing::WithParamInterface<FilterCase> {};

// Puts the control number into the field that the filter compares for the type, and fills other
// fields with different numbers. ClickOtherControl registers 45 and raises {45, 1, 46, 1}: a
// filter that looked at the first field instead of the third would call the callback and fail the
// case.
host::RaiseResult RaiseWithControl(host::CGameUIService& ui, int type, int control) {
  switch (type) {
    case kUICallbackItemDrop: {
      ItemMoveRecord move{};
      move.sourceContainer = 1;
      // The filter goes by the target, so the source container stays at 1, a number none of the
      // drop cases registers.
      move.targetContainer = control;
      return ui.RaiseItemMove(move);
    }
    case kUICallbackCellDraw:
      return ui.RaiseCellDraw({0, 0, 32, 32, 45, 1, control, 1});
    case kUICallbackControlDraw:
      return ui.RaiseControlDraw(control, nullptr);
    case kUICallbackDialogAnswer:
      // The answer record has no place for a control, so the number is dropped;
      // AnswerIgnoresTheControl registers 99 and is still called.
      return ui.RaiseDialogAnswer({0, 1, 0, 0, 0, 0});
    default:
      return ui.RaiseItemCell(type, {45, 1, control, 1});
  }
}

TEST_P(CallbackFilter, ReachesTheCallbacksOfTheTypeThatTakeTheControl) {
  const FilterCase& c = GetParam();
  ASSERT_EQ(GameUI()->RegisterUICallback(c.registeredType, &Recording<1>, 5, c.registeredControl, 0,
                                         0, 0),
            0);
  // g_recordInts is still 0 from SetUp, so the record is not read and one callback serves records
  // of every size.
  const host::RaiseResult raised = RaiseWithControl(Ui(), c.raisedType, c.raisedControl);
  EXPECT_EQ(raised.called, c.called ? 1 : 0);
  EXPECT_EQ(Called().size(), c.called ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ByTypeAndControl, CallbackFilter,
    ::testing::Values(FilterCase{"ClickAnyControl", 13, 0, 13, 45, true},
                      FilterCase{"ClickItsControl", 13, 45, 13, 45, true},
                      FilterCase{"ClickOtherControl", 13, 45, 13, 46, false},
                      FilterCase{"UseItsControl", 15, 1201, 15, 1201, true},
                      FilterCase{"DragBeginAny", 18, 0, 18, 10, true},
                      FilterCase{"DragEndOther", 19, 11, 19, 10, false},
                      FilterCase{"OtherTypeNotReached", 13, 0, 15, 45, false},
                      FilterCase{"DropAny", 16, 0, 16, 1001, true},
                      FilterCase{"DropItsTargetContainer", 16, 10, 16, 10, true},
                      FilterCase{"DropOtherTargetContainer", 16, 10, 16, 11, false},
                      FilterCase{"CellDrawItsControl", 17, 52, 17, 52, true},
                      FilterCase{"CellDrawOtherControl", 17, 52, 17, 53, false},
                      FilterCase{"ControlDrawAny", 22, 0, 22, 6, true},
                      FilterCase{"ControlDrawOtherCode", 22, 6, 22, 7, false},
                      FilterCase{"AnswerIgnoresTheControl", 33, 99, 33, 0, true}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST_F(Callbacks, GetTheRecordAsTheHostGaveIt) {
  GameUI()->RegisterUICallback(13, &Recording<1>, 5, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(16, &Recording<1>, 5, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(17, &Recording<1>, 5, 52, 0, 0, 0);

  // The three records differ in size, so the count changes before each raise: 4, 13 and 8
  // integers.
  g_recordInts = 4;
  Ui().RaiseItemCell(13, {10, 3, 51, 2});
  g_recordInts = 13;
  ItemMoveRecord move{};
  move.sourceContainer = 1;
  move.sourceCell = 7;
  move.targetContainer = 10;
  move.targetCell = 2;
  Ui().RaiseItemMove(move);
  g_recordInts = 8;
  Ui().RaiseCellDraw({100, -20, 32, 33, 52, 1, 52, 2});

  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_THAT(g_seen[0].record, ElementsAre(10, 3, 51, 2));
  // The source container and cell are integers 0 and 1, the target's are 4 and 5. The zeros come
  // from move{} and show that the host fills in nothing of its own.
  EXPECT_THAT(g_seen[1].record, ElementsAre(1, 7, 0, 0, 10, 2, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_THAT(g_seen[2].record, ElementsAre(100, -20, 32, 33, 52, 1, 52, 2));
  for (const Seen& seen : g_seen) EXPECT_FALSE(seen.hadControl);
}

TEST_F(Callbacks, ControlDrawGetsTheCodeAndTheControl) {
  GameUI()->RegisterUICallback(22, &Recording<1>, 5, 0, 0, 0, 0);
  Ui().AddControl("UI.gameui.head", {10, 20, 64, 64}, 6);
  g_recordInts = 1;
  // A path sends the control's own code, 6, along with the control object. A plain number is sent
  // as the code itself, with a null control.
  ASSERT_TRUE(Run("host.callback(22, 'UI.gameui.head') host.callback(22, 9)"));
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_THAT(g_seen[0].record, ElementsAre(6));
  EXPECT_TRUE(g_seen[0].hadControl);
  EXPECT_THAT(g_seen[1].record, ElementsAre(9));
  EXPECT_FALSE(g_seen[1].hadControl);
  EXPECT_THAT(RunError("host.callback(22, 'UI.none')"), HasSubstr("no control at this path"));
}

TEST_F(Callbacks, AreCalledInRegistrationOrder) {
  GameUI()->RegisterUICallback(13, &Recording<2>, 5, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(13, &Recording<1>, 6, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(13, &Recording<3>, 5, 45, 0, 0, 0);
  // The third registration takes only control 45, which this record names, so all three match. The
  // expected 2, 1, 3 follows neither the callback numbers nor a grouping by module, which would
  // give 2, 3, 1.
  const host::RaiseResult raised = Ui().RaiseItemCell(13, {45, 0, 45, 0});
  EXPECT_EQ(raised.called, 3);
  EXPECT_THAT(Called(), ElementsAre(2, 1, 3));
}

TEST_F(Callbacks, DrawingStopsAtTheFirstCallbackThatDrew) {
  g_resultOf[2] = 1;
  g_resultOf[3] = 1;
  // Callback 1 answers 0 and the raise goes on; callback 2 answers 1 and ends it. So two are
  // called, the result is 1 and callback 3 is not reached.
  for (const int type : {17, 22}) {
    GameUI()->RegisterUICallback(type, &Recording<1>, 5, 0, 0, 0, 0);
    GameUI()->RegisterUICallback(type, &Recording<2>, 6, 0, 0, 0, 0);
    GameUI()->RegisterUICallback(type, &Recording<3>, 7, 0, 0, 0, 0);
    const host::RaiseResult raised = RaiseWithControl(Ui(), type, 52);
    EXPECT_EQ(raised.called, 2) << type;
    EXPECT_EQ(raised.result, 1) << type;
    EXPECT_THAT(Called(), ElementsAre(1, 2)) << type;
  }
  // The item happenings reach every callback whatever they answer.
  GameUI()->RegisterUICallback(13, &Recording<2>, 6, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(13, &Recording<3>, 7, 0, 0, 0, 0);
  // Callback 2 still answers 1 and comes first, yet both are called.
  EXPECT_EQ(Ui().RaiseItemCell(13, {45, 0, 45, 0}).called, 2);
}

TEST_F(Callbacks, GoWithTheirModuleOnly) {
  GameUI()->RegisterUICallback(13, &Recording<1>, 5, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(33, &Recording<1>, 5, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(13, &Recording<2>, 6, 0, 0, 0, 0);
  // Takes module 5's registrations of both types, so the dialog answer raised below reaches
  // nobody.
  GameUI()->UnregisterModule(5);
  Ui().RaiseItemCell(13, {45, 0, 45, 0});
  Ui().RaiseDialogAnswer({0, 1, 0, 0, 0, 0});
  EXPECT_THAT(Called(), ElementsAre(2));
  ASSERT_EQ(Ui().Callbacks().size(), 1u);
  EXPECT_EQ(Ui().Callbacks()[0].moduleId, 6);
}

// The callback gets no pointer of the test's, so both values must be set here before the raise.
IGameUI* g_ui = nullptr;
int g_victim = -1;

// Unregisters the victim module while a raise is under way.
int UnregisterVictim(const void*, IUIControl*) {
  g_ui->UnregisterModule(g_victim);
  // 9 is used by no Recording, so the entry cannot be mistaken for one of theirs.
  g_seen.push_back({9, {}, false});
  return 0;
}

TEST_F(Callbacks, OneUnregisteredByAnEarlierCallbackIsSkipped) {
  g_ui = GameUI();
  g_victim = 6;
  GameUI()->RegisterUICallback(13, &UnregisterVictim, 5, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(13, &Recording<1>, 6, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(13, &Recording<2>, 7, 0, 0, 0, 0);
  // The first callback removes module 6 during the raise. Its Recording<1> must then be neither
  // called nor counted, while module 7 behind it is still reached: 9 and 2, two calls.
  EXPECT_EQ(Ui().RaiseItemCell(13, {45, 0, 45, 0}).called, 2);
  EXPECT_THAT(Called(), ElementsAre(9, 2));
}

TEST_F(Callbacks, TheSameRegistrationTwiceIsKeptOnce) {
  GameUI()->RegisterUICallback(13, &Recording<1>, 5, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(13, &Recording<1>, 5, 0, 0, 0, 0);
  GameUI()->RegisterUICallback(13, &Recording<1>, 5, 45, 0, 0, 0);  // another control
  // The first two registrations are identical and count once. The third differs in its control and
  // stays separate, and control 45 matches both, hence 2 and not 3.
  EXPECT_EQ(Ui().RaiseItemCell(13, {45, 0, 45, 0}).called, 2);
}

TEST_F(Callbacks, RefuseAnUnknownTypeOrANullCallback) {
  // Numbers around and between the accepted types 13, 15 to 19, 22 and 33, so a plain range check
  // would let some of them through.
  for (const int type : {0, 12, 14, 20, 21, 23, 34, -1})
    EXPECT_EQ(GameUI()->RegisterUICallback(type, &Recording<1>, 5, 0, 0, 0, 0), -1) << type;
  EXPECT_EQ(GameUI()->RegisterUICallback(13, nullptr, 5, 0, 0, 0, 0), -1);
  EXPECT_THAT(Ui().Callbacks(), IsEmpty());
  EXPECT_THAT(RunError("host.callback(99)"), HasSubstr("unknown UI callback type"));
}

TEST_F(Callbacks, AreRaisedFromScriptsWithTheirRecords) {
  for (const int type : {13, 15, 16, 17, 18, 19, 33})
    GameUI()->RegisterUICallback(type, &Recording<1>, 5, 0, 0, 0, 0);
  g_recordInts = 4;
  EXPECT_TRUE(Boolean("local n, r = host.callback(13, 10, 3, 51, 2) return n == 1 and r == 0"));
  EXPECT_THAT(g_seen.back().record, ElementsAre(10, 3, 51, 2));
  // A move record has 13 integers, but g_recordInts is still 4, so the target container and cell
  // lie beyond what is compared.
  ASSERT_TRUE(Run("host.callback(16, 1, 7, 10, 2)"));
  EXPECT_THAT(g_seen.back().record, ElementsAre(1, 7, 0, 0));  // source, reserved
  g_recordInts = 8;
  ASSERT_TRUE(Run("host.callback(17, 5, 6, 32, 32, 45, 1, 1201, 0)"));
  EXPECT_THAT(g_seen.back().record, ElementsAre(5, 6, 32, 32, 45, 1, 1201, 0));
  g_recordInts = 6;
  // The script gives five values for a record of six integers; the host puts a 0 in front.
  ASSERT_TRUE(Run("host.callback(33, 1, 2, 3, 4, 5)"));
  EXPECT_THAT(g_seen.back().record, ElementsAre(0, 1, 2, 3, 4, 5));
  EXPECT_TRUE(Boolean(
      "local l = host.uicallbacks(17) return #l == 1 and l[1].module == 5 and l[1].control == 0"));
  // A fraction is an error for the script, not silently cut to 1.
  EXPECT_THAT(RunError("host.callback(13, 1.5)"), HasSubstr("32-bit integer expected"));
}

// ---- UI script events --------------------------------------------------------

class UIEvents : public UiHostTest {};

TEST_F(UIEvents, AreRecordedWithTheirFormattedText) {
  EXPECT_EQ(GameUI()->FireUIEvent(76, ""), 0);
  EXPECT_EQ(GameUI()->FireUIEvent(85, "%s", "dlgPetMain"), 0);
  // The two numbers are formatted with nothing between them, so the text is "10".
  EXPECT_EQ(GameUI()->FireUIEvent(174, "%d%d", 1, 0), 0);
  // A null format is accepted and recorded with an empty text, the same as "".
  EXPECT_EQ(GameUI()->FireUIEvent(47, nullptr), 0);
  EXPECT_EQ(GameUI()->FireUIEvent(311, "last"), 0);
  EXPECT_THAT(Lines(), ElementsAre("uievent 76", "uievent 85 dlgPetMain", "uievent 174 10",
                                   "uievent 47", "uievent 311 last"));
  EXPECT_TRUE(
      Boolean("local e = host.uievents() return #e == 5 and e[2].num == 85 and "
              "e[2].text == 'dlgPetMain' and e[4].text == ''"));
}

TEST_F(UIEvents, OutsideTheEventTableAreIgnored) {
  // 46 and 312 lie just outside 47 and 311, which the test above shows to be accepted.
  for (const int number : {46, 312, 0, -76})
    EXPECT_EQ(GameUI()->FireUIEvent(number, "x"), -1) << number;
  EXPECT_THAT(Lines(), IsEmpty());
  EXPECT_TRUE(m_host.Recorder().TakeUIEvents().empty());
}

TEST_F(UIEvents, KeepALongTextWhole) {
  const std::string name(5000, 'w');
  // The brackets mark both ends of the 5002 characters, so a text cut at a fixed buffer size would
  // lose the closing one.
  GameUI()->FireUIEvent(85, "<%s>", name.c_str());
  const auto events = m_host.Recorder().TakeUIEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "<" + name + ">");
}

// ---- controls ----------------------------------------------------------------

class Controls : public UiHostTest {};

TEST_F(Controls, AreFoundOnceMadeAndGiveTheirRectangle) {
  EXPECT_EQ(GameUI()->FindControl(nullptr), nullptr);
  EXPECT_EQ(GameUI()->FindControl("UI.gameui.dlgPet.model"), nullptr);
  ASSERT_TRUE(Run("host.control('UI.gameui.dlgPet.model', 10, 20, 120, 160, 7)"));
  IUIControl* control = GameUI()->FindControl("UI.gameui.dlgPet.model");
  ASSERT_NE(control, nullptr);
  UIRect rect{};
  EXPECT_EQ(control->GetRect(&rect), 0);
  EXPECT_EQ(rect.x, 10);
  EXPECT_EQ(rect.y, 20);
  EXPECT_EQ(rect.w, 120);
  EXPECT_EQ(rect.h, 160);
  EXPECT_EQ(control->GetRect(nullptr), -1);

  // Moving it keeps the same object.
  ASSERT_TRUE(Run("host.control('UI.gameui.dlgPet.model', 1, 2, 3, 4)"));
  // A module may hold on to the pointer, so changing a control must not replace the object.
  EXPECT_EQ(GameUI()->FindControl("UI.gameui.dlgPet.model"), control);
  // The call that moved it gave no code, so the earlier 7 has become 0.
  EXPECT_TRUE(
      Boolean("local x, y, w, h, code = host.control('UI.gameui.dlgPet.model') "
              "return x == 1 and y == 2 and w == 3 and h == 4 and code == 0"));
  EXPECT_TRUE(Boolean("return host.control('UI.none') == nil"));
  EXPECT_THAT(RunError("host.control('UI.bad', 0, 0, -1, 4)"), HasSubstr("out of range"));
}

TEST_F(Controls, KeepTheMessagesTheyReceiveWithTheirTextCopied) {
  IUIControl* button = GameUI()->FindControl(host::kWashPointOkControl);
  ASSERT_NE(button, nullptr);  // there from the start
  char text[16] = "pressed";
  const UIMessage message{205, 0, 1.0, text};
  EXPECT_EQ(button->SendMessage(&message), 0);
  // The message pointed into this buffer; the recorded text must still read "pressed".
  std::strcpy(text, "overwritten");
  const UIMessage plain{205, 0, 0.5, ""};
  button->SendMessage(&plain);
  EXPECT_EQ(button->SendMessage(nullptr), -1);

  // Two lines for three sends, since the null message leaves no trace. The value 1.0 prints as 1,
  // and an empty text adds no trailing space.
  EXPECT_THAT(Lines(), ElementsAre("uimessage UI.gameui.dlgPetWashPoint.buttonOK 205 1 pressed",
                                   "uimessage UI.gameui.dlgPetWashPoint.buttonOK 205 0.5"));
  EXPECT_TRUE(
      Boolean("local m = host.messages('UI.gameui.dlgPetWashPoint.buttonOK') "
              "return #m == 2 and m[1].code == 205 and m[1].second == 0 and "
              "m[1].value == 1 and m[1].text == 'pressed' and m[2].value == 0.5"));
  // Reading the messages takes them, so the second read finds none.
  EXPECT_TRUE(Boolean("return #host.messages('UI.gameui.dlgPetWashPoint.buttonOK') == 0"));
  EXPECT_THAT(RunError("host.messages('UI.none')"), HasSubstr("no control at this path"));
}

}  // namespace
}  // namespace uitest
