// The host's ways into the item use on pets, one table of cases: the usable
// query (3100, 5) and use request (3100, 7) with the binding question, the
// answers of questions, items used from the bag (3300, 5), the wash point
// ((3900, 2), UI command 1004, the drop onto grid 55) and the skill-book
// grid (drop, draw, activation and the scripts' questions). Each case gives
// what the player sees, the exact requests, the item service's lines and the
// answers of script questions afterwards.
#include <functional>
#include <utility>

#include "ModuleWide.h"
#include "PetItemHost.h"
#include "PetItemUITexts.h"

// Cases name only the lists they expect; the others are empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace itemtest {
namespace {

using ::testing::ElementsAreArray;

// Builds the expected request line for an item used on a pet. The bag cell goes out as two bytes,
// remainder and quotient of a division by 20: cell 30 gives 0a 01, so UseOnPet(30) is "8
// 02010a0100000000050aff0001". The mask on extra keeps that field at two digits; a negative int
// would print as eight and shift the rest of the line.
std::string UseOnPet(int cell, int extra = 0, int pet = 0) {
  return Format("8 0201%02x%02x00%02x0000050aff%02x01", cell % 20, cell / 20, extra & 0xff, pet);
}

using Check = std::pair<const char*, std::string>;  // a Lua expression and its value

// What one case expects, list by list. The cases fill it by position, and the first seven members
// have the same type, so a member added or moved in the middle would still compile while the
// existing cases put their lines into the wrong list. A list left out is empty, and empty is
// checked too: a case that names no dialogs fails if one opens.
struct FlowExpect {
  Lines sent;
  // Lines begin with the reminder's number; tags, a channel and the text follow where the reminder
  // has them. The pet bar's question shows up here and not under dialogs.
  Lines reminders;
  // Either "question p=... title | text" or "notice title | text". The values after p= come back
  // through the type-33 callback when the question is answered.
  Lines dialogs;
  Lines uievents;
  // Events the module raises itself, such as the usable answer "3100 6 1 0 0 0".
  Lines fired;
  // Calls that reach the test fixture in place of the pet bar, such as "PlacePetInFreeCell 1 20"
  // for container 1, cell 20.
  Lines fixture;
  // Order counts here: a book replaced on the grid has to show its create line before the remove
  // line of the old copy.
  Lines items;
  // Evaluated after the seven lists have been taken, so that whatever an expression causes cannot
  // turn up in them.
  std::vector<Check> checks;
};

// One row of the table. The steps run in the order of the members: prepare, setup, action, expect.
// What the first two cause is thrown away, so an expected line must come from the action; the
// checks, on the other hand, see the state left by all the steps together.
struct FlowCase {
  const char* name;
  std::function<void(PetItemHostTest&)> prepare;  // C++ set-up, may be empty
  const char* setup;                              // a script run before, not observed
  const char* action;                             // the script observed
  // A function and not a value, so the expected lines are put together when the case runs, after
  // its action.
  std::function<FlowExpect()> expect;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name with a
// failure. Without it the parameter would be shown as a dump of the object's bytes. It has to stay
// in the namespace of FlowCase to be found.
void PrintTo(const FlowCase& c, std::ostream* out) { *out << c.name; }

// p2 of (3300, 5): the place {container, cell, control, index}.
#define BAG_PLACE(cell) "host.pack('iiii', 1, " #cell ", 0, 0)"

// The module's answer to an event, asserted inside the script.
#define ANSWERS(event, value) \
  "assert(" event "['Menagerie2.PetItemUILogic'] == " #value ", 'answer')\n"

// Used as the prepare step of cases that need the binding question: with binding choice 1 an
// unbound pet is asked about first, while a bound one has the item used at once.
void Unbound(PetItemHostTest& t) {
  t.RelistPet0([](PetRecord& r) { r.bound = 0; });
}

// The reminder that carries the pet bar's question. Its two tags, 21 and 21525, are the last two
// values of the answer's callback; AnswersToQuestionsNeverAskedDoNothing replays that shape
// without a question having been opened.
const std::string kPlaceText = std::string("21525 tags=21,21525 ") + TEXT(ItemPlacePetText);

// The cases share one stock of bag items, and their numbers rest on it: kind 1 is in cell 0, the
// bound life essence in cell 1, the fruit in cell 2, the wash-point scroll in cell 8, skill books
// in cells 12 and 13, a pet item in cell 20. Moving an item there changes the expected requests
// here. A new case needs a name of its own, since the name becomes part of the test's name.
const FlowCase kCases[] = {
    // ---- (3100, 5): answered by (3100, 6) ----
    {"UsableWhenTheBagHoldsTheKindsItem", nullptr, "", "host.event(3100, 5, 1, 0)",
     [] {
       // The value after "3100 6" is the verdict, 1 for usable and 0 for not. The next case
       // removes cell 0 and gets 0, which ties kind 1 to that cell.
       return FlowExpect{{}, {}, {}, {}, {"3100 6 1 0 0 0"}};
     }},
    {"NotUsableWithoutIt", nullptr, "host.item{container = 1, cell = 0, remove = true}",
     "host.event(3100, 5, 1, 0)",
     [] {
       return FlowExpect{{}, {}, {}, {}, {"3100 6 0 0 0 0"}};
     }},
    {"BindingChoiceOneSearchesBoundItemsOnly", nullptr, "", "host.event(3100, 5, 2, 1)",
     [] {
       // Kind 2 is the life essence, and the one in the bag is bound. So choice 1, bound items
       // only, finds it, and choice 2 in the next case does not.
       return FlowExpect{{}, {}, {}, {}, {"3100 6 1 0 0 0"}};
     }},
    {"BindingChoiceTwoSearchesUnboundItemsOnly", nullptr, "", "host.event(3100, 5, 2, 2)",
     [] {
       return FlowExpect{{}, {}, {}, {}, {"3100 6 0 0 0 0"}};
     }},
    {"KindNineIsAnsweredFromBagItemKindZero", nullptr, "", "host.event(3100, 5, 9, 0)",
     [] {
       // The wash-point scroll of cell 8 is what a search with bag item kind 0 finds, hence the 1.
       // Kind 0 in the request itself gets no answer at all, as the next case shows.
       return FlowExpect{{}, {}, {}, {}, {"3100 6 1 0 0 0"}};
     }},
    {"KindZeroGetsNoAnswer", nullptr, "", "host.event(3100, 5, 0, 0)", [] { return FlowExpect{}; }},
    {"KindElevenGetsNoAnswer", nullptr, "", "host.event(3100, 5, 11, 0)",
     [] { return FlowExpect{}; }},
    {"AKindBeyondThirtyTwoBitsGetsNoAnswer", nullptr, "", "host.event(3100, 5, 4294967297, 0)",
     [] { return FlowExpect{}; }},
    {"StoneUsableWhenTheNextCountIsAffordable", nullptr, "", "host.event(3100, 5, 4, 0)",
     [] {
       // The stone's verdict takes more than a stone in the bag: the three cases below turn it to
       // 0 by removing the rate row, lowering the money, or raising the pet's strengthen count.
       return FlowExpect{{}, {}, {}, {}, {"3100 6 1 0 0 0"}};
     }},
    {"StoneNotUsableWithoutTheNextCountsRow", nullptr,
     "host.row('kx3_pet_strengthen_rate.bin', 1, false)", "host.event(3100, 5, 4, 0)",
     [] {
       // Taking away row 1 alone turns the answer to 0; bag and money are as in the case before.
       return FlowExpect{{}, {}, {}, {}, {"3100 6 0 0 0 0"}};
     }},
    {"StoneNotUsableWhenTheCostIsTooHigh", nullptr, "host.money(100, 200)",
     "host.event(3100, 5, 4, 0)",
     [] {
       return FlowExpect{{}, {}, {}, {}, {"3100 6 0 0 0 0"}};
     }},
    {"StoneOfTheNextStageMissing",
     [](PetItemHostTest& t) { t.RelistPet0([](PetRecord& r) { r.data.strengthenCount = 3; }); }, "",
     "host.event(3100, 5, 4, 0)",
     [] {
       // With a strengthen count of 3 the next one is 4, which belongs to a later stage and needs
       // another stone than the one in the bag.
       return FlowExpect{{}, {}, {}, {}, {"3100 6 0 0 0 0"}};
     }},

    // ---- (3100, 7) and the binding question ----
    {"UseRequestOnABoundPetUsesAtOnce", nullptr, "", "host.event(3100, 7, 1, 1)",
     [] { return FlowExpect{{UseOnPet(0)}}; }},
    {"UseRequestOnAnUnboundPetAsksTheBindingQuestion", Unbound, "",
     "host.event(3100, 7, 2, 1) host.answer(true)",
     [] {
       // The question carries 11, the item kind 2 and the cell found, 1. The OK hands these back,
       // and the request goes out for that same cell, UseOnPet(1). The question's line stays in
       // the expectation because it opens within the observed action.
       return FlowExpect{{UseOnPet(1)},
                         {},
                         {std::string("question p=0,11,2,1,0 ") + TEXT(ItemQuestionTitle) + " | " +
                          TEXT(ItemBindingQuestion)}};
     }},
    {"BindingQuestionCancelledSendsNothing", Unbound, "", "host.event(3100, 7, 2, 1) host.answer()",
     [] {
       // Answering without an argument cancels. The question was still shown, so its line is
       // expected while the list of requests stays empty.
       return FlowExpect{{},
                         {},
                         {std::string("question p=0,11,2,1,0 ") + TEXT(ItemQuestionTitle) + " | " +
                          TEXT(ItemBindingQuestion)}};
     }},
    {"BindingChoicesTwoAndThreeNeverAsk", Unbound, "",
     "host.event(3100, 7, 1, 2) host.event(3100, 7, 1, 3)",
     [] {
       // The pet is unbound here, yet neither choice opens a question. Both requests name cell 0,
       // because the host's bag is not changed by a request that was sent.
       return FlowExpect{{UseOnPet(0), UseOnPet(0)}};
     }},
    // The fruit's handler searches with its own bag item kind: no position
    // found with kind 0 (the wash-point scroll of cell 8) is handed on.
    {"UseRequestOfAFruitLetsItsHandlerSearch", nullptr, "", "host.event(3100, 7, 3, 3)",
     [] { return FlowExpect{{UseOnPet(2)}}; }},
    {"UseRequestOfADirectItemLetsItsHandlerSearch", nullptr, "", "host.event(3100, 7, 5, 3)",
     [] { return FlowExpect{{UseOnPet(4)}}; }},
    {"BindingQuestionOfASkillBookDoesNothingOnOk", Unbound, "host.callback(16, 1, 12, 47, 0)",
     "host.event(3100, 7, 8, 1) host.answer(true)",
     [] {
       // The third value after p=0 is the cell found, here -1: the search gives a skill book no
       // bag position, even with a copy of cell 12's book on the grid. With no position to use,
       // the OK sends nothing.
       return FlowExpect{{},
                         {},
                         {std::string("question p=0,11,8,-1,0 ") + TEXT(ItemQuestionTitle) + " | " +
                          TEXT(ItemBindingQuestion)}};
     }},
    {"UseRequestAboveKindEightIsIgnored", nullptr, "",
     "host.event(3100, 7, 10, 3) host.event(3100, 7, -1, 3)", [] { return FlowExpect{}; }},

    // ---- Answers (type-33 callback: button, p2, p3, p4, p5) ----
    {"ItemQuestionOkSendsWhatItDescribed", nullptr, "lua_UseItemForPet(3, 0)", "host.answer(true)",
     [] { return FlowExpect{{UseOnPet(2)}}; }},
    {"ItemQuestionOkCarriesTheChosenGrid", nullptr, "lua_UseItemForPet(7, 0)",
     "fixture_SelectGrid(2, 5) host.answer(true)", [] { return FlowExpect{{UseOnPet(6, 5)}}; }},
    {"ItemQuestionOfAKindNeverAskedSendsNothing", nullptr, "",
     "host.callback(33, 1, 5, 24, 1, 4) host.callback(33, 1, 10, 24, 1, 7)",
     [] { return FlowExpect{}; }},
    {"ItemQuestionCancelledSendsNothing", nullptr, "", "host.callback(33, 2, 3, 24, 1, 2)",
     [] { return FlowExpect{}; }},
    {"BindingAnswerUsesThePositionItCarried", Unbound, "host.event(3100, 7, 1, 1)",
     "host.answer(true)", [] { return FlowExpect{{UseOnPet(0)}}; }},
    // An answer whose question was never asked, in each shape the module
    // asks: nothing is sent, nothing is placed.
    {"AnswersToQuestionsNeverAskedDoNothing", nullptr, "",
     "host.callback(33, 1, 3, 24, 1, 2) host.callback(33, 1, 11, 1, 0, 0)\n"
     "host.callback(33, 1, 0, 0, 21, 21525)",
     [] { return FlowExpect{}; }},

    // ---- (3300, 5): items used from the bag ----
    {"APetItemAsksToGoIntoThePetBar", nullptr, "",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(20) ")", 0) "host.answer(true)",
     [] {
       // The module answers 0 to the event although it does open the question. The OK then places
       // the pet from container 1, cell 20, the place that came with the event. The wash-point
       // name stays empty, as a pet item is no wash-point scroll.
       return FlowExpect{{}, {kPlaceText},
                         {}, {},
                         {}, {"PlacePetInFreeCell 1 20"},
                         {}, {{"lua_PetGetWashPointItemName()", ""}}};
     }},
    {"APetItemAboveTheHerosLevelIsRefused", nullptr, "host.hero{attrs = {[103] = 15}}",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(20) ")", 0) "host.answer(true)",
     [] {
       // Reminder 21531 takes the place of the question. The OK in the script therefore has
       // nothing to answer, and the empty fixture list shows that no pet is placed.
       return FlowExpect{{}, {"21531"}};
     }},
    {"ASkillBookIsTheModulesButLeavesNothingPending", nullptr, "",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(12) ")", 1),
     [] {
       // The module claims the event with 1, but the description stays empty. After a drop of the
       // same book onto the grid it would be "Teaches Guard.", so using a book from the bag does
       // not make it the pending item.
       return FlowExpect{{}, {}, {}, {}, {}, {}, {}, {{"lua_GetSkillDesc()", ""}}};
     }},
    {"AWashPointItemOpensTheWashPointWindow", nullptr, "",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(8) ")", 1),
     [] {
       // The name is read from the pending item, so it shows that the scroll is now waiting for
       // the window's OK. Nothing is sent before that.
       return FlowExpect{{}, {}, {}, {std::string("85 ") + TEXT(ItemWashPointWindow)},
                         {}, {}, {}, {{"lua_PetGetWashPointItemName()", "Wash Point Scroll"}}};
     }},
    {"AnItemForTheSummonedPetWithoutOne", nullptr, "",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(9) ")", 1),
     [] {
       // The event still counts as the module's, with the answer 1, but the player gets reminder
       // 51111 and no request goes out.
       return FlowExpect{{}, {"51111"}};
     }},
    {"AnItemForTheSummonedPetBelowItsLowestLevel", nullptr, "fixture_Summon(0)",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(9) ")", 1), [] { return FlowExpect{}; }},
    {"AnItemForTheSummonedPetWithinItsLevels", nullptr, "fixture_Summon(1)",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(9) ")", 1),
     [] { return FlowExpect{{"8 02010900000000000900ff0001"}}; }},
    {"AnItemForTheSummonedPetAboveItsHighestLevel",
     [](PetItemHostTest& t) { t.TypeRecord(5020002)->maxPetLevel = 40; }, "fixture_Summon(1)",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(9) ")", 1), [] { return FlowExpect{}; }},
    {"AnOrdinaryItemIsNotTheModules", nullptr, "",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(0) ")", 0), [] { return FlowExpect{}; }},
    {"APlaceOutsideTheBagKeepsThePendingItem", nullptr, "host.event(3300, 5, 0, " BAG_PLACE(8) ")",
     ANSWERS("host.event(3300, 5, 0, host.pack('iiii', 2, 0, 0, 0))", 0),
     [] {
       // A place in container 2 is left alone altogether: the answer is 0 and the scroll stays
       // pending. An empty cell of the bag itself, in the next case, does end it.
       return FlowExpect{{}, {}, {}, {},
                         {}, {}, {}, {{"lua_PetGetWashPointItemName()", "Wash Point Scroll"}}};
     }},
    {"AnEmptyCellEndsThePendingItem", nullptr, "host.event(3300, 5, 0, " BAG_PLACE(8) ")",
     ANSWERS("host.event(3300, 5, 0, " BAG_PLACE(40) ")", 0),
     [] {
       // Cell 40 is in the bag but holds nothing. Such a use still replaces what was pending, here
       // with nothing.
       return FlowExpect{{}, {}, {}, {}, {}, {}, {}, {{"lua_PetGetWashPointItemName()", ""}}};
     }},
    {"ThePendingItemIsForgottenWhenItsItemEnds", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(8) ") host.item{container = 1, cell = 8, remove = true}",
     "",
     [] {
       // The action is empty because the check alone matters: removing the item from its cell is
       // enough to end the pending state, with no further event.
       return FlowExpect{{}, {}, {}, {}, {}, {}, {}, {{"lua_PetGetWashPointItemName()", ""}}};
     }},

    // ---- The wash point ----
    {"WashPointConfirmationUsesThePendingItemOnNoCell", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(8) ")", ANSWERS("host.event(3900, 2, 51001, 1)", 1),
     [] {
       // No pet bar has chosen a cell: the cell goes out as -1.
       return FlowExpect{{"8 0201080000000000052100ff01"},       {}, {}, {}, {}, {}, {},
                         {{"lua_PetGetWashPointItemName()", ""}}};
     }},
    {"WashPointCancelledIsNotTheModules", nullptr, "host.event(3300, 5, 0, " BAG_PLACE(8) ")",
     ANSWERS("host.event(3900, 2, 51001, 0)", 0) ANSWERS("host.event(3900, 2, 51002, 1)", 0),
     [] {
       // Of the pairs tried in these cases only 51001 with 1 is the confirmation. The same window
       // number with 0, or 51002 with 1, is answered with 0 and leaves the scroll pending.
       return FlowExpect{{}, {}, {}, {},
                         {}, {}, {}, {{"lua_PetGetWashPointItemName()", "Wash Point Scroll"}}};
     }},
    {"WashPointWithoutASelectedPetKeepsThePendingItem",
     [](PetItemHostTest& t) { t.m_bag->SelectPet(nullptr); },
     "host.event(3300, 5, 0, " BAG_PLACE(8) ")", ANSWERS("host.event(3900, 2, 51001, 1)", 1),
     [] {
       // The OK is claimed with 1, but without a selected pet it sends nothing and does not use up
       // the pending scroll. A confirmation that does send leaves the name empty.
       return FlowExpect{{}, {}, {}, {},
                         {}, {}, {}, {{"lua_PetGetWashPointItemName()", "Wash Point Scroll"}}};
     }},
    {"UseCommandBeforeAnyDropAimsAtCellZeroOfNoContainer", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(8) ")", "host.event(2600, 1301, 1004)",
     [] { return FlowExpect{{"8 02010800000000000500ff0001"}}; }},
    {"UseCommandAimsAtThePetItemDroppedOntoTheWashPointGrid", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(8) ")",
     "host.callback(16, 1, 20, 55, 0) host.event(2600, 1301, 1004)",
     [] {
       // The target is in the last eight digits: 00ff0001 before any drop, 01010001 once the pet
       // item of cell 20 lies on grid 55. The item to use is still the scroll, cell 08. The create
       // line is the module's own item object for the dropped pet.
       return FlowExpect{
           {"8 02010800000000000501010001"}, {}, {}, {}, {}, {}, {"create 3 21100002"}};
     }},
    {"ASecondDropReleasesTheFirstPetItem", nullptr, "host.callback(16, 1, 20, 55, 0)",
     "host.callback(16, 1, 20, 55, 1)",
     [] {
       // Each drop makes an item object of its own, and the earlier one has to be released, or it
       // would be left over. The new object is made before the old one is let go. The first create
       // belongs to the setup and is not listed.
       return FlowExpect{{}, {}, {}, {}, {}, {}, {"create 3 21100002", "release 3 21100002"}};
     }},
    {"AStoneTurtleCannotGoOntoTheWashPointGrid", nullptr,
     "host.item{container = 1, cell = 22, type = 21300001}", "host.callback(16, 1, 22, 55, 0)",
     [] {
       // Reminder 21510 tells the player, and the missing create line shows that the refusal comes
       // before an item object is made.
       return FlowExpect{{}, {"21510"}};
     }},
    {"ADropOfNoPetItemIsIgnored", nullptr, "", "host.callback(16, 1, 0, 55, 0)",
     [] { return FlowExpect{}; }},
    {"ADropWhoseItemCannotBeMadeLeavesNoTarget", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(8) ") host.createitems(false)",
     "host.callback(16, 1, 20, 55, 0) host.event(2600, 1301, 1004)",
     [] { return FlowExpect{{"8 02010800000000000500ff0001"}}; }},

    // ---- The skill-book grid ----
    {"ABookDroppedOntoTheGridLeavesACopyThatKnowsItsBagCell", nullptr, "",
     "host.callback(16, 1, 12, 47, 0)",
     [] {
       // The copy is made, put into cell 0 of grid 47 and then given its source, container 1 and
       // cell 12; a later use of the book depends on that source. The last check reads the
       // eleventh entry of the bag: the book is still in cell 12, so the drop copies and does not
       // move it.
       return FlowExpect{{},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {"create 0 5030001", "put 47 0 0 5030001 0 1", "source 47 0 0 1 12"},
                         {{"lua_GetPetSkillBookInfo()", "Book: Guard"},
                          {"lua_GetSkillType()", "2"},
                          {"lua_GetSkillDesc()", "Teaches Guard."},
                          {"lua_IsRepeatSkill()", "0"},
                          {"host.items(1)[11].cell", "12"}}};
     }},
    {"ASecondBookReplacesTheFirstCopy", nullptr, "host.callback(16, 1, 12, 47, 0)",
     "host.callback(16, 1, 13, 47, 0)",
     [] {
       // The new copy is created before the old one is removed. This order is what lets a failed
       // creation leave the grid untouched, as ABookWhoseCopyCannotBeMadeLeavesTheGridAsItWas
       // expects.
       return FlowExpect{
           {},
           {},
           {},
           {},
           {},
           {},
           {"create 0 5030002", "remove 47 0 0", "put 47 0 0 5030002 0 1", "source 47 0 0 1 13"},
           {{"lua_GetPetSkillBookInfo()", "Book: Howl"}, {"lua_GetSkillType()", "1"}}};
     }},
    {"APotionDroppedOntoTheGridIsRefusedAndTheCopyStays", nullptr,
     "host.callback(16, 1, 12, 47, 0)", "host.callback(16, 1, 0, 47, 0)",
     [] {
       // The potion is turned down with a chat reminder before the grid is touched: no remove
       // line, and the book's text is still that of Guard.
       return FlowExpect{{}, {std::string("20756 ch=14 ") + TEXT(ItemNotABookText)}, {}, {}, {}, {},
                         {}, {{"lua_GetPetSkillBookInfo()", "Book: Guard"}}};
     }},
    {"DropsFromOutsideTheBagOrOntoAnotherCellAreIgnored", nullptr, "",
     "host.callback(16, 2, 0, 47, 0) host.callback(16, 1, 12, 47, 1)",
     [] {
       // The first drop comes from container 2, the second aims at cell 1 of the grid. Only a drop
       // from the bag onto cell 0 counts.
       return FlowExpect{{}, {}, {}, {}, {}, {}, {}, {{"lua_GetPetSkillBookInfo()", ""}}};
     }},
    {"ABookWhoseCopyCannotBeMadeLeavesTheGridAsItWas", nullptr,
     "host.callback(16, 1, 12, 47, 0) host.createitems(false)", "host.callback(16, 1, 13, 47, 0)",
     [] {
       // Items can no longer be created when the second book is dropped. The old copy is neither
       // removed nor replaced, so the grid holds one item and still names Guard.
       return FlowExpect{
           {}, {}, {}, {},
           {}, {}, {}, {{"lua_GetPetSkillBookInfo()", "Book: Guard"}, {"#host.items(47)", "1"}}};
     }},
    {"ActivatingCellZeroEmptiesTheGridAndEndsTheBook", nullptr, "host.callback(16, 1, 12, 47, 0)",
     "host.callback(15, 47, 0, 47, 0)",
     [] {
       // Emptying the grid ends both things the drop set up: the copy, which gives the book's
       // text, and the pending book, which gives the skill's type and description.
       return FlowExpect{{},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {"remove 47 0 0"},
                         {{"lua_GetPetSkillBookInfo()", ""},
                          {"lua_GetSkillType()", "0"},
                          {"lua_GetSkillDesc()", ""}}};
     }},
    {"ClearLearnBookEmptiesTheGridAndEndsTheBook", nullptr, "host.callback(16, 1, 12, 47, 0)",
     "lua_ClearLearnBook()",
     [] {
       // The script's way to the same end as activating cell 0: one remove line, then no text and
       // type 0.
       return FlowExpect{{},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {"remove 47 0 0"},
                         {{"lua_GetPetSkillBookInfo()", ""}, {"lua_GetSkillType()", "0"}}};
     }},
    {"ActivatingACellOfAnotherGridDoesNothing", nullptr, "host.callback(16, 1, 12, 47, 0)",
     "host.callback(15, 45, 0, 45, 0)",
     [] {
       // Grid 45 is not the skill-book grid, so the activation leaves the copy on grid 47 where it
       // is.
       return FlowExpect{{}, {}, {}, {},
                         {}, {}, {}, {{"lua_GetPetSkillBookInfo()", "Book: Guard"}}};
     }},
    {"TheBookIsForgottenWhenItsBagItemEnds", nullptr,
     "host.callback(16, 1, 12, 47, 0) host.item{container = 1, cell = 12, remove = true}", "",
     [] {
       // The questions have two sources. Type and description follow the bag item and are gone
       // with it; the book's text comes from the grid's copy, which stays on the grid after the
       // bag cell is emptied.
       return FlowExpect{{},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {{"lua_GetSkillType()", "0"},
                          {"lua_GetSkillDesc()", ""},
                          {"lua_GetPetSkillBookInfo()", "Book: Guard"}}};
     }},
    {"TheBookIsForgottenWhenAnotherItemTakesItsCell", nullptr,
     "host.callback(16, 1, 12, 47, 0) host.item{container = 1, cell = 12, type = 5030002}", "",
     [] {
       // The cell is not empty, it now holds the other book. The type is 0 and not the 1 that this
       // book gives when it is dropped itself, so the pending book is tied to the item and not
       // just to its cell.
       return FlowExpect{{}, {}, {}, {}, {}, {}, {}, {{"lua_GetSkillType()", "0"}}};
     }},
    {"ABookWhoseSkillThePetHasIsARepeat",
     [](PetItemHostTest& t) {
       // The count has to be raised along with the entry: with a count of 2, index 1 is the last
       // cell the pet has, and a skill written beyond the count would not belong to the grid.
       t.RelistPet0([](PetRecord& r) {
         r.data.skillGrid.count = 2;
         r.data.skillGrid.cells[1].skillId = kSkillGuard;
       });
     },
     "", "host.callback(16, 1, 12, 47, 0)",
     [] {
       // A repeat is only reported, not refused: the item lines are the same as for a book with a
       // new skill.
       return FlowExpect{{},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {"create 0 5030001", "put 47 0 0 5030001 0 1", "source 47 0 0 1 12"},
                         {{"lua_IsRepeatSkill()", "1"}}};
     }},
    {"TheGridsCellIsDrawnWithTheCopysIcon", nullptr, "host.callback(16, 1, 12, 47, 0)",
     "local n, drew = host.callback(17, 10, 20, 32, 32, 47, 0, 47, 0)\n"
     "assert(n == 1 and drew == 1, 'drawn')\n"
     "local d = host.draws() assert(#d == 1 and d[1].op == 'icon', 'one icon')\n"
     "n, drew = host.callback(17, 10, 20, 32, 32, 45, 0, 47, 0)\n"
     "assert(drew == 1 and #host.draws() == 0, 'another container draws nothing')",
     [] { return FlowExpect{}; }},
    // The book becomes the pending item; the pet item dropped before stays
    // the target of the use command.
    {"ABookOnTheGridReplacesThePendingItemButNotTheDroppedPet", nullptr,
     "host.callback(16, 1, 20, 55, 0)",
     "host.callback(16, 1, 12, 47, 0) host.event(2600, 1301, 1004)",
     [] {
       // The request joins two drops: 0c is cell 12, the book, and the ending 01010001 is the
       // target set by the earlier drop of cell 20. The pet item's create line is missing because
       // that drop is in the setup.
       return FlowExpect{{"8 02010c00000000000501010001"},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {"create 0 5030001", "put 47 0 0 5030001 0 1", "source 47 0 0 1 12"}};
     }},

    // ---- Only what the player chose ----
    // A book on the grid does not take the place of the item waiting for
    // the pet bar or the wash-point window: their OKs send that item.
    {"ABookDroppedWhileThePetBarAsksLeavesThePetItemPending", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(20) ")",
     "host.callback(16, 1, 12, 47, 0) host.answer(true)",
     [] {
       // The book reaches the grid, as its text shows, but type 0 says that it is not pending. Had
       // it become so, the OK could not have placed the pet of cell 20.
       return FlowExpect{
           {},
           {},
           {},
           {},
           {},
           {"PlacePetInFreeCell 1 20"},
           {"create 0 5030001", "put 47 0 0 5030001 0 1", "source 47 0 0 1 12"},
           {{"lua_GetSkillType()", "0"}, {"lua_GetPetSkillBookInfo()", "Book: Guard"}}};
     }},
    {"ABookDroppedWhileTheWashPointWindowIsOpenLeavesTheScrollPending", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(8) ")",
     "host.callback(16, 1, 12, 47, 0) host.event(3900, 2, 51001, 1)",
     [] {
       // The byte for the cell is 08, the scroll, and not 0c, the book dropped in between.
       return FlowExpect{{"8 0201080000000000052100ff01"},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {"create 0 5030001", "put 47 0 0 5030001 0 1", "source 47 0 0 1 12"}};
     }},
    {"ABookDroppedOnceThePendingItemLeftItsCellBecomesPending", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(8) ") host.item{container = 1, cell = 8, remove = true}",
     "host.callback(16, 1, 12, 47, 0)",
     [] {
       // Counterpart of the two cases above: the scroll has left cell 8, so nothing is waiting any
       // more and the book may become pending. Type 2 is the type of the book in cell 12.
       return FlowExpect{{},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {"create 0 5030001", "put 47 0 0 5030001 0 1", "source 47 0 0 1 12"},
                         {{"lua_GetSkillType()", "2"}}};
     }},
    // "Unbound items only": the only life essence (cell 1) and the only
    // unseal item (cell 5) are bound; using them would bind the pet.
    {"UnboundOnlyWithOnlyABoundEssenceSendsNothing", nullptr, "", "host.event(3100, 7, 2, 2)",
     [] {
       // The search finds no unbound essence and does not fall back to the bound one in cell 1.
       // The player gets a notice, and no request goes out.
       return FlowExpect{
           {},
           {},
           {std::string("notice ") + TEXT(ItemNoticeTitle) + " | " + TEXT(ItemMissingLifeEssence)}};
     }},
    {"UnboundOnlyWithOnlyABoundUnsealItemSendsNothing",
     [](PetItemHostTest& t) {
       // Seals one skill cell so that the pet has something to unseal, and the notice is about the
       // item that is missing.
       t.RelistPet0([](PetRecord& r) { r.data.skillGrid.cells[5].state = kSkillCellSealed; });
     },
     "", "host.event(3100, 7, 6, 2)",
     [] {
       // The same refusal as for the life essence, with the text for the unseal item; the bound
       // one in cell 5 stays unused.
       return FlowExpect{
           {},
           {},
           {std::string("notice ") + TEXT(ItemNoticeTitle) + " | " + TEXT(ItemMissingUnsealItem)}};
     }},
    {"UnboundOnlyUsesAnUnboundItem", nullptr, "host.item{container = 1, cell = 30, type = 5010002}",
     "host.event(3100, 7, 2, 2)", [] { return FlowExpect{{UseOnPet(30)}}; }},
    // The grid's copy is used only while its bag cell holds the book it
    // was made from.
    {"TheGridsBookIsNotUsedOnceAnotherItemTookItsCell", nullptr,
     "host.callback(16, 1, 12, 47, 0) host.item{container = 1, cell = 12, type = 5030002}",
     "lua_UseItemForPet(8, 1) lua_UseItemForPet(8, 0)",
     [] {
       // The notice for a missing skill book, expected once for each of the two script calls.
       const std::string none =
           std::string("notice ") + TEXT(ItemNoticeTitle) + " | " + TEXT(ItemMissingSkillBook);
       // With 1 as the second argument the book would be used at once, with 0 a question would
       // come first. Both ways compare the bag cell with the copy beforehand, so the second call
       // ends in the notice as well and opens no question.
       return FlowExpect{{}, {}, {none, none}};
     }},
    {"TheGridsBookIsNotUsedOnceItLeftItsCell", nullptr,
     "host.callback(16, 1, 12, 47, 0) host.item{container = 1, cell = 12, remove = true}",
     "lua_UseItemForPet(8, 1)",
     [] {
       // Here the cell is empty instead of holding another book; the copy still on the grid does
       // not make the book usable.
       return FlowExpect{
           {},
           {},
           {std::string("notice ") + TEXT(ItemNoticeTitle) + " | " + TEXT(ItemMissingSkillBook)}};
     }},
    {"TheGridsBookIsUsedWhileItsCellHoldsIt", nullptr, "host.callback(16, 1, 12, 47, 0)",
     "lua_UseItemForPet(8, 1)", [] { return FlowExpect{{UseOnPet(12)}}; }},
    // With nothing pending, the use command and the wash-point OK send
    // nothing, not even after a pet item was dropped onto the grid.
    {"UseCommandWithNothingPendingSendsNothing", nullptr, "",
     "host.event(2600, 1301, 1004) host.callback(16, 1, 20, 55, 0) host.event(2600, 1301, 1004)",
     [] { return FlowExpect{{}, {}, {}, {}, {}, {}, {"create 3 21100002"}}; }},
    {"UseCommandAfterThePendingItemLeftItsCellSendsNothing", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(8) ") host.callback(16, 1, 20, 55, 0)\n"
                                            "host.item{container = 1, cell = 8, remove = true}",
     "host.event(2600, 1301, 1004)", [] { return FlowExpect{}; }},
    {"WashPointConfirmationWithNothingPendingSendsNothing", nullptr, "",
     ANSWERS("host.event(3900, 2, 51001, 1)", 1), [] { return FlowExpect{}; }},
    // An item question's OK once its cell holds another item, and the
    // binding question's OK once the item it found has gone.
    {"AnItemQuestionsOkAfterItsCellChangedSendsNothing", nullptr,
     "lua_UseItemForPet(3, 0) host.item{container = 1, cell = 2, type = 5010001}",
     "host.answer(true)", [] { return FlowExpect{}; }},
    {"ABindingQuestionsOkAfterItsItemChangedSendsNothing", Unbound,
     "host.event(3100, 7, 2, 1) host.item{container = 1, cell = 1, type = 5010001}",
     "host.answer(true)", [] { return FlowExpect{}; }},
    {"ASkillBookQuestionsOkAfterTheBookLeftSendsNothing", nullptr,
     "host.callback(16, 1, 12, 47, 0) lua_UseItemForPet(8, 0)\n"
     "host.item{container = 1, cell = 12, remove = true}",
     "host.answer(true)", [] { return FlowExpect{}; }},
    // Two questions alike: the newer one ends the older, whose answer (it
    // comes back first) sends nothing; the newer one's OK sends once.
    {"TwoPetItemsUsedOnlyTheNewerIsPlaced", nullptr,
     "host.item{container = 1, cell = 22, type = 21100002}",
     "host.event(3300, 5, 0, " BAG_PLACE(20) ") host.event(3300, 5, 0, " BAG_PLACE(
         22) ")\n"
             "host.answer(true) host.answer(true)",
     [] {
       // Both questions are shown, hence the text twice. The first OK answers the ended question
       // about cell 20 and does nothing; the second one places the pet of cell 22.
       return FlowExpect{{}, {kPlaceText, kPlaceText}, {}, {}, {}, {"PlacePetInFreeCell 1 22"}};
     }},
    {"TwoFruitQuestionsSendOnce", nullptr, "lua_UseItemForPet(3, 0) lua_UseItemForPet(3, 0)",
     "host.answer(true) host.answer(true)", [] { return FlowExpect{{UseOnPet(2)}}; }},
    {"TheOlderOfTwoFruitQuestionsCancelledTheNewerSends", nullptr,
     "lua_UseItemForPet(3, 0) lua_UseItemForPet(3, 0)", "host.answer(false) host.answer(true)",
     [] { return FlowExpect{{UseOnPet(2)}}; }},
    {"TwoBindingQuestionsSendOnce", Unbound, "host.event(3100, 7, 2, 1) host.event(3100, 7, 2, 1)",
     "host.answer(true) host.answer(true)", [] { return FlowExpect{{UseOnPet(1)}}; }},
    // A newer use from the bag ends the question about the pending item.
    {"AWashScrollUsedWhileThePetBarAsksEndsItsQuestion", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(20) ")",
     "host.event(3300, 5, 0, " BAG_PLACE(8) ") host.answer(true)",
     [] {
       // The window's line comes from the scroll. The OK that follows belongs to the pet bar's
       // question of the setup, which the scroll has ended, so the fixture list stays empty.
       return FlowExpect{{}, {}, {}, {std::string("85 ") + TEXT(ItemWashPointWindow)}};
     }},
    {"AnOrdinaryItemUsedWhileThePetBarAsksEndsItsQuestion", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(20) ")",
     "host.event(3300, 5, 0, " BAG_PLACE(0) ") host.answer(true)", [] { return FlowExpect{}; }},
    {"APetItemUsedWhileTheWashPointWindowIsOpenIsNotWashed", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(8) ")",
     "host.event(3300, 5, 0, " BAG_PLACE(20) ") host.event(3900, 2, 51001, 1)",
     [] {
       // The pet item has replaced the scroll as the pending item, so the window's OK has no
       // scroll to send and must not send the pet item in its place.
       return FlowExpect{{}, {kPlaceText}};
     }},
    // The pet item is pending again, but without a question of its own (the
    // hero's level is too low now): the ended question stays ended.
    {"AnEndedQuestionStaysEndedWhenItsItemIsPendingAgain", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(20) ")",
     "host.event(3300, 5, 0, " BAG_PLACE(0) ") host.hero{attrs = {[103] = 15}}\n"
                                            "host.event(3300, 5, 0, " BAG_PLACE(
                                                20) ") host.answer(true)",
     [] {
       // Cell 20 is pending once more when the OK arrives, so comparing cells would not be enough
       // to turn the old question down. The reminder is the refusal for the hero's level.
       return FlowExpect{{}, {"21531"}};
     }},
    {"ThePetBarsOkOnceThePetItemLeftItsCellPlacesNothing", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(20) ") host.item{container = 1, cell = 20, remove = true}",
     "host.answer(true)", [] { return FlowExpect{}; }},
    {"APetItemAskedAgainAfterItsQuestionEndedIsPlacedOnce", nullptr,
     "host.event(3300, 5, 0, " BAG_PLACE(20) ") host.event(3300, 5, 0, " BAG_PLACE(8) ")",
     "host.event(3300, 5, 0, " BAG_PLACE(20) ") host.answer(true) host.answer(true)",
     [] { return FlowExpect{{}, {kPlaceText}, {}, {}, {}, {"PlacePetInFreeCell 1 20"}}; }},
    {"TheSkillBookQuestionsWithoutABook", nullptr, "", "",
     [] {
       // Nothing is set up or done, so these are the values scripts see at the start: empty texts
       // and type 0. The pet's type has a value all the same, since it does not depend on a book.
       return FlowExpect{{},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {},
                         {{"lua_GetPetSkillBookInfo()", ""},
                          {"lua_GetSkillType()", "0"},
                          {"lua_GetSkillDesc()", ""},
                          {"lua_GetPetType()", "34100001"}}};
     }},
};

// GoogleTest builds a new fixture object for each case, so what prepare changes through it is set
// up again for the next one.
class Flows : public PetItemHostTest, public ::testing::WithParamInterface<FlowCase> {};

// Runs one row: set up, forget what that caused, act, then compare. Two takes frame the action, so
// the lists hold what happened between them and nothing else.
TEST_P(Flows, WhatThePlayerSeesAndTheServerGets) {
  const FlowCase& c = GetParam();
  // Most rows give nullptr here, which makes an empty std::function; calling one throws, hence the
  // test. It runs before the setup script, which then already works with the changed pet.
  if (c.prepare) c.prepare(*this);
  // Lua returns the error's text, and an empty string when the script ran through. A setup that
  // fails ends the case here, before its results could be mistaken for those of the action.
  ASSERT_EQ(Lua(c.setup), "");
  // Drops the lines of the setup, such as the create and put lines of a book that was placed on
  // the grid beforehand.
  Take();
  // The assertions written with ANSWERS run inside this script; a wrong answer from the module
  // makes the returned text non-empty and ends the case.
  ASSERT_EQ(Lua(c.action), "");
  const FlowExpect expect = c.expect();
  // Taken before the checks run, as those execute further scripts.
  const Seen seen = Take();
  // Number and order of the lines must match exactly. For an empty expectation this demands that
  // no line was recorded, which is the whole point of the cases that return a bare FlowExpect.
  EXPECT_THAT(seen.sent, ElementsAreArray(expect.sent));
  EXPECT_THAT(seen.reminders, ElementsAreArray(expect.reminders));
  EXPECT_THAT(seen.dialogs, ElementsAreArray(expect.dialogs));
  EXPECT_THAT(seen.uievents, ElementsAreArray(expect.uievents));
  EXPECT_THAT(seen.fired, ElementsAreArray(expect.fired));
  EXPECT_THAT(seen.fixture, ElementsAreArray(expect.fixture));
  EXPECT_THAT(seen.items, ElementsAreArray(expect.items));
  // These compare without ending the case, so one run reports each check that differs, along with
  // its expression.
  for (const Check& check : expect.checks)
    EXPECT_EQ(Eval(check.first), check.second) << check.first;
}

// Turns the rows into tests of their own, named like
// Cases/Flows.WhatThePlayerSeesAndTheServerGets/TwoFruitQuestionsSendOnce, so that a single row
// can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, Flows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FlowCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in such a
                           // name and requires it to be unique within the suite, so a row's name
                           // must not contain spaces or dashes.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace itemtest
