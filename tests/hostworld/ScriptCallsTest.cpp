// The sandbox calls of the world, through the host's Lua state as a script
// makes them: tables replaced before the start, items and actors placed and
// read back, the sender told to refuse, and the mistakes a script can make.
#include "FixtureBytes.h"
#include "PetRecords.h"
#include "WorldKeys.h"
#include "WorldTestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using worldtest::WorldTest;

using ScriptCallsTest = WorldTest;

// The script writes by field name and the test reads by offset, which ties the two together: name
// is at 4, template at 0x12 and basic_skill at 0x256. The table pointer is taken once and used on
// both sides of the change, so the table object itself stays.
TEST_F(ScriptCallsTest, ARowReplacedByAScriptIsWhatTheModulesRead) {
  IResTable* kinds = Resources()->GetTable(45);
  const void* before = kinds->GetRow(21100001, 4);
  ASSERT_NE(before, nullptr);
  // Run answers the error text of the chunk, and an empty string means that it went through.
  ASSERT_EQ(Run("host.row(45, 21100001, {name = 'Pup', template = 777, basic_skill = 34100002})"),
            "");
  const void* after = kinds->GetRow(21100001, 4);
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(static_cast<const char*>(after) + 4, "Pup");
  EXPECT_EQ(LoadField<std::int32_t>(after, 0x12), 777);
  EXPECT_EQ(LoadField<std::int32_t>(after, 0x256), 34100002);
  EXPECT_EQ(LoadField<std::int16_t>(after, 0x234), 0);  // a replaced row starts from zeros
  // A pointer taken before stays readable with the old bytes.
  EXPECT_EQ(LoadField<std::int32_t>(before, 0x12), 501);
  // Still three rows: a key that is already there is replaced, not added a second time.
  EXPECT_EQ(kinds->GetRowCount(), 3);
  EXPECT_THAT(Lines(), Contains("row set 21100001 kx3_petdesc.bin"));
}

// A table may be named by its file or by its number, and what is written through one is read
// through the other.
TEST_F(ScriptCallsTest, RowsAreAddedMergedReadAndDropped) {
  ASSERT_EQ(Run("host.row('kx3_pet_class.bin', 9, {growth = 1500})"), "");
  EXPECT_EQ(LoadField<std::int32_t>(Resources()->GetTable(41)->GetRow(9, 2), 2), 1500);
  EXPECT_EQ(Number("host.row(41, 9).growth"), 1500);
  EXPECT_EQ(Number("host.row(41, 9).class_id"), 9);  // the key is the row's key
  // Merging keeps the fields not given.
  ASSERT_EQ(Run("host.row(45, 21100002, {hero_level = 33}, true)"), "");
  // With true as the last argument the row keeps what it had: hero_level changes and template is
  // still 502. Without it the row would start from zeros, as in the test above.
  EXPECT_EQ(Number("host.row(45, 21100002).hero_level"), 33);
  EXPECT_EQ(Number("host.row(45, 21100002).template"), 502);
  // The second result is the raw bytes of the row, 0x25a or 602 of them, so a script can check the
  // exact layout as well.
  EXPECT_EQ(Number("#select(2, host.row(45, 21100002))"), 0x25a);
  // The growth record keeps its hundred levels inside one row, so they come as a nested list. Lua
  // counts from 1, so entry 100 is level 100.
  EXPECT_EQ(Number("#host.row(44, 0).levels"), 100);
  EXPECT_EQ(Number("host.row(44, 0).levels[100].level"), 100);
  // The path is unescaped twice: four backslashes here are two in the Lua text and one in the
  // string that names the file.
  EXPECT_EQ(Number("#host.rows('ResBin\\\\vex\\\\kx3_pet_gift_title.bin')"), 3);
  // false in place of the fields drops the row. A later read gives null to a module and nil to a
  // script, without an error.
  ASSERT_EQ(Run("host.row(41, 9, false)"), "");
  EXPECT_EQ(Resources()->GetTable(41)->GetRow(9, 2), nullptr);
  EXPECT_EQ(Run("assert(host.row(41, 9) == nil)"), "");
}

// Every mistake is raised as a Lua error, so the rest of the chunk does not run. The 14 characters
// would fill the name field and leave no byte for the NUL, and 70000 does not fit a signed 16-bit
// class_id.
TEST_F(ScriptCallsTest, ARowWithAMistakeIsAnErrorAtTheScriptsLine) {
  EXPECT_THAT(Run("host.row(45, 1, {nmae = 'x'})"), HasSubstr("has no field 'nmae'"));
  EXPECT_THAT(Run("host.row(45, 1, {name = string.rep('x', 14)})"), HasSubstr("no room"));
  EXPECT_THAT(Run("host.row(45, 1, {class_id = 70000})"), HasSubstr("out of range"));
  EXPECT_THAT(Run("host.row(99, 1, {})"), HasSubstr("no table 99"));
  EXPECT_THAT(Run("host.row('nothing.bin', 1)"), HasSubstr("no table nothing.bin"));
  EXPECT_THAT(Run("\n\nhost.row(45, 1, {nmae = 'x'})"), HasSubstr(":3:"));
  // All the refused writes to this table used key 1, so a row that was stored before its fields
  // were checked would be found here.
  EXPECT_EQ(Resources()->GetTable(45)->GetRow(1, 4), nullptr);  // nothing was added
}

// The nested pet table is packed into the item's record, while state and ai go to the pet's status
// object. The two are set and read separately, and presence in the record is not the same as
// state.
TEST_F(ScriptCallsTest, APetItemPlacedByAScriptCarriesItsRecordAndStatus) {
  ASSERT_EQ(Run("host.item{container = 10, cell = 1, type = 21100001, state = 2, ai = 1, "
                "pet = {pet_id = 123456789, bag_index = 1, type_id = 21100001, presence = 1, "
                "name = 'Lupo', level = 12, primary = {{base = 10, aptitude = 1500}}, "
                "skill_grid = {count = 6, cells = {{cell_type = 8, state = 1, "
                "skill_id = 31000101}}}}}"),
            "");
  IItem* pet = Items()->GetItem(10, 1);
  ASSERT_NE(pet, nullptr);
  EXPECT_EQ(pet->GetKind(), kItemKindPet);
  // The extra data belongs to this one item, unlike GetData, which gives the record of its type.
  const auto* record = static_cast<const PetRecord*>(pet->GetExtraData());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Val(record->petId), 123456789u);
  EXPECT_EQ(PetName(record->data), "Lupo");
  EXPECT_EQ(Val(record->data.level), 12);
  EXPECT_EQ(Val(record->data.primary[0].aptitude), 1500);
  EXPECT_EQ(Val(record->data.skillGrid.cells[0].skillId), 31000101u);
  // The 2 given as state, the highest value allowed, is the summoned state.
  EXPECT_EQ(PetStatusOf(pet)->GetPetState(), kPetStateSummoned);
  EXPECT_EQ(PetStatusOf(pet)->GetAIMode(), 1);
  EXPECT_EQ(static_cast<host::world::CHostItem*>(pet)->Guid(), 123456789u);  // from the record
  // Read back.
  EXPECT_EQ(Number("#host.items(10)"), 1);
  // Cells count from 0 and list entries from 1. The single entry is in cell 1, so empty cells are
  // left out and an entry's place in the list does not tell its cell.
  EXPECT_EQ(Number("host.items(10)[1].cell"), 1);
  EXPECT_EQ(Number("host.items(10)[1].state"), 2);
  // The whole pet record has 179 bytes, the length a raw record string must have too. The level is
  // the 16-bit number at 0x27, so unpacking there gives the 12 set above.
  EXPECT_EQ(Number("#host.items(10)[1].extra"), 179);
  EXPECT_EQ(Number("host.unpack('h', host.items(10)[1].extra, 0x27)"), 12);
  // Removing needs the container and the cell, nothing about the item itself.
  ASSERT_EQ(Run("host.item{container = 10, cell = 1, remove = true}"), "");
  EXPECT_EQ(Items()->GetItem(10, 1), nullptr);
}

// The script names no kind: it follows from the type. The item keeps its equip slot 1 even though
// it may not be worn, so a reader has to ask Query and not judge by the slot.
TEST_F(ScriptCallsTest, EquipmentPlacedByAScriptMayBeKeptFromBeingWorn) {
  ASSERT_EQ(Run("host.item{container = 1, cell = 40, type = 6010002, equippable = false, bound = "
                "true}"),
            "");
  IItem* claws = Items()->GetItem(1, 40);
  ASSERT_NE(claws, nullptr);
  EXPECT_EQ(claws->GetKind(), kItemKindEquipment);
  EXPECT_EQ(claws->GetRecord()->GetEquipSlot(), 1);
  EXPECT_FALSE(claws->GetRecord()->Query(0, 1));
  // The claws are taken as the last entry of the list of container 1. If a default item were
  // placed after cell 40, this line would look at another item.
  EXPECT_EQ(Run("assert(host.items(1)[#host.items(1)].bound == true)"), "");
}

// The switch holds for CreateItem, the call the modules use, and not for host.item, so a script
// can still set up its world while creation is refused. Called without an argument it reports the
// setting; with one it sets it and answers the new value.
TEST_F(ScriptCallsTest, CreatingItemsCanBeRefusedToTheModulesOnly) {
  ASSERT_EQ(Run("assert(host.createitems() == true and host.createitems(false) == false)"), "");
  EXPECT_EQ(Items()->CreateItem(0, 5030001), nullptr);
  EXPECT_EQ(Items()->CreateItem(3, 21100001), nullptr);
  ASSERT_EQ(Run("host.item{container = 1, cell = 41, type = 5010001}"), "");
  EXPECT_NE(Items()->GetItem(1, 41), nullptr);
  ASSERT_EQ(Run("assert(host.createitems(true) == true)"), "");
  IItem* copy = Items()->CreateItem(0, 5030001);
  ASSERT_NE(copy, nullptr);
  // A created item is in no container and is handed to the caller, who has to let it go.
  copy->Release();
}

// The container, the cell, the field names, the record's length and the type are each checked, and
// each has its own message. Container 10 exists, for instance, but has no cell 5.
TEST_F(ScriptCallsTest, PlacingAnItemWhereItCannotGoIsAnError) {
  EXPECT_THAT(Run("host.item{container = 99, cell = 0, type = 5010001}"),
              HasSubstr("no container 99"));
  EXPECT_THAT(Run("host.item{container = 10, cell = 5, type = 21100001}"), HasSubstr("no cell 5"));
  EXPECT_THAT(Run("host.item{container = 1, cell = 30, type = 5010001, colour = 1}"),
              HasSubstr("unknown field 'colour'"));
  EXPECT_THAT(Run("host.item{container = 1, cell = 30, type = 5010001, record = 'abc'}"),
              HasSubstr("179 bytes expected"));
  // The type number is unknown for kind 4, so there is no type record the item could be made from.
  EXPECT_THAT(Run("host.item{container = 45, row = 0, cell = 0, type = 39999999, kind = 4}"),
              HasSubstr("no item of kind 4"));
  // Reading from a missing container is an error too, not an empty list.
  EXPECT_THAT(Run("host.items(99)"), HasSubstr("no container 99"));
}

// One call serves for placing and for changing: an id not yet known places an actor, a known one
// changes that actor.
TEST_F(ScriptCallsTest, ActorsArePlacedChangedAndReadBack) {
  ASSERT_EQ(Run("host.actor{id = 4001, name = 'Boar', type = 2, x = 1100, y = 900, relation = 2, "
                "attackable = true, attrs = {[104] = 50}}"),
            "");
  IActor* boar = Actors()->FindActor(4001);
  ASSERT_NE(boar, nullptr);
  EXPECT_STREQ(boar->GetDisplayName(), "Boar");
  EXPECT_EQ(boar->GetAttribute(104, 0), 50);
  // Only the field given is changed. The pointer taken before still serves, so the actor is
  // changed in place and not made anew.
  ASSERT_EQ(Run("host.actor{id = 4001, alive = false}"), "");
  EXPECT_FALSE(boar->IsAlive());
  EXPECT_EQ(Val(boar->GetPosition().x), 1100);  // the other fields stay
  // The boar is counted among the eight, so seven come with the default data.
  EXPECT_EQ(Number("#host.actors()"), 8);
  // Finds the boar by its id, because its place in the list is not promised. The variable is
  // global on purpose: each Run is a chunk of its own, and a local would be gone by the next
  // lines.
  ASSERT_EQ(Run("for _, a in ipairs(host.actors()) do if a.id == 4001 then boar = a end end"), "");
  EXPECT_EQ(Number("boar.relation"), 2);
  EXPECT_EQ(Number("boar.attrs[104]"), 50);
  ASSERT_EQ(Run("host.actor{id = 4001, remove = true}"), "");
  EXPECT_EQ(Actors()->FindActor(4001), nullptr);
  EXPECT_THAT(Run("host.actor{name = 'nobody'}"), HasSubstr("needs an id"));
}

// Modules may keep the hero's pointer, so a change must not replace the object. That holds even
// for a new id: 1100 finds the same pointer and the old 1001 finds nothing.
TEST_F(ScriptCallsTest, TheHeroIsChangedInPlace) {
  ASSERT_EQ(Run("host.hero{x = 10, y = 20, petbar_cells = 5, attrs = {[103] = 60}}"), "");
  IActor* hero = Actors()->GetHero();
  EXPECT_EQ(Val(hero->GetPosition().x), 10);
  // The cell count reaches the modules through the player data, so it is read there as well as
  // back through the script.
  EXPECT_EQ(PlayerDataPetBarCells(hero->GetPlayerData()), 5);
  EXPECT_EQ(hero->GetAttribute(103, 0), 60);
  EXPECT_EQ(Number("host.hero().petbar_cells"), 5);
  ASSERT_EQ(Run("host.hero{id = 1100}"), "");
  EXPECT_EQ(Actors()->FindActor(1100), hero);
  EXPECT_EQ(Actors()->FindActor(1001), nullptr);
}

// The arguments are the actor, the state, up to four values and the parameters by key: 1 is the
// skill, 6 the target and 9 a position given as a pair.
TEST_F(ScriptCallsTest, StatesOfAnActorAreEnteredLeftAndBlockedByAScript) {
  ASSERT_EQ(Run("host.state(1001, 24, {11000101}, {[1] = 11000101, [6] = 2001, [9] = {5, 6}})"),
            "");
  IActorState* cast = Actors()->GetHero()->GetStateMachine()->GetState(24);
  ASSERT_NE(cast, nullptr);
  int value = 0;
  // Reads back what was stored under key 6.
  cast->GetParam(kStateParamTargetActorId, &value, 0, 0, 0);
  EXPECT_EQ(value, 2001);
  EXPECT_EQ(Number("host.hero().states[1]"), 24);
  // Leaving ends a state the actor is in, while blocking keeps it from entering one it is not in.
  // The two checks below look at different states for that reason.
  ASSERT_EQ(Run("host.leave(1001, 24); host.block(1001, 19, true)"), "");
  EXPECT_FALSE(Actors()->GetHero()->GetStateMachine()->IsInState(24));
  EXPECT_FALSE(Actors()->GetHero()->GetStateMachine()->CanEnterState(19, 0, 0, 0, 0));
  EXPECT_THAT(Run("host.state(777, 1)"), HasSubstr("no actor 777"));
}

// A call that is documented to refuse a missing actor, an unknown field or
// a required field left out raises the error, whole, and changes nothing.
struct Refusal {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  const char* chunk;
  const char* message;  // the whole error after the script's position
};

class WorldRefusals : public WorldTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WorldRefusals, NameTheCallAndWhatIsWrongAndChangeNothing) {
  const Refusal& c = GetParam();
  const std::string error = Run(c.chunk);
  // The first line (the traceback follows) is the script's position and the message.
  EXPECT_THAT(error.substr(0, error.find('\n')),
              ::testing::EndsWith(std::string("\"]:1: ") + c.message));
  // A refused call must not leave a line in the transcript or touch the selected target, so the
  // arguments have to be checked before anything is done.
  EXPECT_THAT(Lines(), ::testing::IsEmpty());
  EXPECT_EQ(Actors()->GetSelectedTargetID(), 0);
}

// Several cases lie one step beyond a limit: 2147483648 is the largest 32-bit number plus one,
// state 3 follows the range 0 to 2, and a fifth value follows the four allowed. In the list {10,
// -1} the first duration is good, yet the whole call is refused.
INSTANTIATE_TEST_SUITE_P(
    Calls, WorldRefusals,
    ::testing::Values(
        Refusal{"SelectAMissingActor", "host.select(4242)", "host.select: no actor 4242"},
        Refusal{"RemoveAMissingActor", "host.actor{id = 4242, remove = true}",
                "host.actor: no actor 4242 to remove"},
        Refusal{"StateWithAnUnknownParameter", "host.state(1001, 24, {1}, {[7] = 5})",
                "host.state: state parameter key 7: not one of 1 (skill), 6 (target), "
                "9 (position) and 10 (group)"},
        Refusal{"StateWithAFifthValue", "host.state(1001, 24, {1, 2, 3, 4, 5})",
                "host.state: state values: four values {a, b, c, d} expected"},
        Refusal{"CastWithoutSkill", "host.cast{}", "host.cast: field 'skill' is missing"},
        Refusal{"CastWithoutSkillOnATarget", "host.cast{target = 2001}",
                "host.cast: field 'skill' is missing"},
        Refusal{"ItemWithoutContainer", "host.item{}", "host.item: field 'container' is missing"},
        Refusal{"ItemWithoutCell", "host.item{container = 1, type = 5010001}",
                "host.item: field 'cell' is missing"},
        Refusal{"RemoveWithoutCell", "host.item{container = 1, remove = true}",
                "host.item: field 'cell' is missing"},
        Refusal{"StatusWithoutContainer", "host.item{cell = 0, state = 2}",
                "host.item: field 'container' is missing"},
        Refusal{"StatusOutOfItsRange", "host.item{container = 10, cell = 0, state = 3}",
                "host.item.state: 3 out of range, 0 to 2"},
        Refusal{"HeroWithoutId", "host.hero{id = 0}", "host.hero: the hero needs an id"},
        Refusal{"CastByAMissingActor", "host.cast{caster = 4242, skill = 11000101}",
                "host.cast: no actor 4242"},
        Refusal{"FrameRateBeyond32Bits", "host.framerate(2147483648)",
                "host.framerate: frame rate: 2147483648 out of range, -2147483648 to 2147483647"},
        Refusal{"TemplateDurationOutOfItsRange", "host.template(502, {frame_ms = {10, -1}})",
                "host.template.frame_ms: -1 out of range, 0 to 2147483647"},
        Refusal{"UnknownTraceKind", "host.trace('drwa', true)",
                "bad argument #1 to 'host.trace' (unknown kind 'drwa': attr, draw, probe or table "
                "expected)"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// The other side of the refusals: the same calls with good arguments have to work, or a call that
// refused everything would pass the tests above.
TEST_F(ScriptCallsTest, TheValidCallsBesideTheRefusalsStillAct) {
  ASSERT_EQ(Run("host.select(2001)"), "");
  EXPECT_EQ(Actors()->GetSelectedTargetID(), 2001);
  // 0 is accepted although no actor has that id; it clears the target.
  ASSERT_EQ(Run("host.select(0)"), "");
  EXPECT_EQ(Actors()->GetSelectedTargetID(), 0);
  ASSERT_EQ(Run("host.actor{id = 2003, remove = true}"), "");
  EXPECT_EQ(Actors()->FindActor(2003), nullptr);
  // All four values and all four parameter keys at once, the most the call takes.
  ASSERT_EQ(Run("host.state(1001, 24, {1, 2, 3, 4}, {[1] = 7, [6] = 2001, [9] = {5, 6}, "
                "[10] = 3})"),
            "");
  int group = 0;
  // Key 10 is the group, so the 3 given above comes back here.
  Actors()->GetHero()->GetStateMachine()->GetState(24)->GetParam(kStateParamGroupId, &group, 0, 0,
                                                                 0);
  EXPECT_EQ(group, 3);
  // No caster is named, so the hero, 1001, casts, as the transcript line shows.
  ASSERT_EQ(Run("host.leave(1001, 24); host.cast{skill = 11000101, target = 2001}"), "");
  EXPECT_THAT(Lines(), Contains("cast 1001 11000101 2001"));
  ASSERT_EQ(Run("host.item{container = 1, cell = 30, type = 5010001}"), "");
  EXPECT_NE(Items()->GetItem(1, 30), nullptr);
  ASSERT_EQ(Run("host.item{container = 1, cell = 30, remove = true}"), "");
  EXPECT_EQ(Items()->GetItem(1, 30), nullptr);
  // With the kind alone the call asks for the setting and changes nothing. These four are the
  // kinds that the message for 'drwa' lists.
  for (const char* kind : {"attr", "draw", "probe", "table"})
    EXPECT_EQ(Run(std::string("assert(host.trace('") + kind + "') ~= nil)"), "") << kind;
}

// refuse answers the setting it has just made. The identity is a pair of numbers, given different
// values so that a swap would be noticed.
TEST_F(ScriptCallsTest, TheSenderIsToldToRefuseAndTheIdentityIsSet) {
  ASSERT_EQ(Run("assert(host.refuse(true) == true); host.identity(5, 6)"), "");
  EXPECT_TRUE(World().Sender().Refusing());
  int a = 0;
  int b = 0;
  World().Identity().GetIdentity(&a, &b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  ASSERT_EQ(Run("assert(host.refuse(false) == false)"), "");
  EXPECT_FALSE(World().Sender().Refusing());
}

// One chunk makes all the changes and each is then read through the service that a module would
// ask. The two sums of money differ, so that exchanging them would fail.
TEST_F(ScriptCallsTest, MoneyFrameRateCooldownsGroupsAndTheGuard) {
  ASSERT_EQ(Run("host.money(1, 2); host.framerate(60); host.cooldown(31000101, 500); "
                "host.group(7, {2001, 2002}); host.select(2002); host.guard(true)"),
            "");
  EXPECT_EQ(Items()->GetMoney1(), 1u);
  EXPECT_EQ(Items()->GetMoney2(), 2u);
  EXPECT_EQ(World().Device().GetFrameRate(), 60);
  EXPECT_TRUE(Items()->GetItemRenderer()->GetCooldown(31000101, 555, nullptr, nullptr));
  EXPECT_EQ(World().Groups().GetGroup(7)->GetMemberCount(), 2);
  EXPECT_EQ(Actors()->GetSelectedTargetID(), 2002);
  EXPECT_TRUE(World().Items().MoveGuard().Holding());
  // host.money without arguments answers both sums, and select picks the second.
  EXPECT_EQ(Number("select(2, host.money())"), 2);
}

// A container answers QueryFreeSpace as the script fixed it, for every row,
// until the script unfixes it.
TEST_F(ScriptCallsTest, TheFreeSpaceAnswerIsFixedAndUnfixed) {
  // The second argument is the row within the container; container 45 is asked for its row 3
  // below.
  IItemContainer* bar = Items()->GetItemManager()->GetContainer(10, 0);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->QueryFreeSpace(), 1);
  // A fixed 0 is a real answer and not the same as false, which ends the fixing. In Lua 0 counts
  // as true, so the two can be told apart.
  EXPECT_EQ(Number("host.freespace(10, 0)"), 0);
  EXPECT_EQ(bar->QueryFreeSpace(), 0);
  // Container 45 still gives its own answer: fixing holds for one container at a time.
  EXPECT_EQ(Items()->GetItemManager()->GetContainer(45, 3)->QueryFreeSpace(), 1);
  // The call names no row, yet row 3 answers 7 afterwards.
  EXPECT_EQ(Number("host.freespace(45, 7)"), 7);
  EXPECT_EQ(Items()->GetItemManager()->GetContainer(45, 3)->QueryFreeSpace(), 7);
  // Unfixing returns the container's own answer, 1 again, so a script need not remember it.
  EXPECT_EQ(Number("host.freespace(10, false)"), 1);
  EXPECT_EQ(bar->QueryFreeSpace(), 1);
  EXPECT_NE(Run("host.freespace(9999)"), "");
}

// host.lines hands over the collected lines and empties the list, so the second call finds none.
// They are kept in a global because the following chunks could not see a local.
TEST_F(ScriptCallsTest, LinesAreReadBackOnce) {
  ASSERT_EQ(Run("host.select(2001)"), "");
  ASSERT_EQ(Run("lines = host.lines()"), "");
  EXPECT_EQ(Number("#lines"), 1);
  EXPECT_EQ(Run("assert(lines[1] == 'target 2001')"), "");
  EXPECT_EQ(Number("#host.lines()"), 0);
}

TEST_F(ScriptCallsTest, TheTranscriptShowsWorldLinesAsTheyHappenWithTextsInUtf8) {
  // From here on the lines also go to this vector as they are written. The decimal escapes in the
  // next chunk are the UTF-8 bytes E5 B9 BC E7 8B BC; host.gbk turns them into the four bytes D3
  // D7 C0 C7 that the actor stores.
  std::vector<std::string> transcript;
  m_host.Recorder().SetTranscript([&](const std::string& line) { transcript.push_back(line); },
                                  false);
  // GBK for the two characters of the wolf cub's name.
  ASSERT_EQ(Run("host.actors(); local hero = host.hero(); "
                "host.actor{id = 2001, name = host.gbk('\\229\\185\\188\\231\\139\\188')}"),
            "");
  // Three values are given and the transcript shows a fourth as 0. The last two, 1200 and 1030,
  // are the place the actor is moved to.
  ASSERT_EQ(Run("host.state(2001, 19, {2, 1200, 1030})"), "");
  m_host.Frame(100);
  // The order is part of the check: state 29 is entered along with 19, the move is reported before
  // both are left, and 18 comes last. The reads host.actors and host.hero write no line, since the
  // list starts with the change of the actor.
  EXPECT_THAT(
      transcript,
      ElementsAre("actor set 2001 \xE5\xB9\xBC\xE7\x8B\xBC", "state 2001 host 19 2 1200 1030 0",
                  "state 2001 host 29 0 0 0 0", "move 2001 1200 1030", "state 2001 leave 19",
                  "state 2001 leave 29", "state 2001 host 18 0 0 0 0"));
  // The list keeps the GBK bytes.
  EXPECT_EQ(Lines().front(), "actor set 2001 \xD3\xD7\xC0\xC7");
}

}  // namespace
