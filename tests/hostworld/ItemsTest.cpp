// The item service as the pet modules use it: containers, rows and cells,
// the ownership of items, pet items and their status, the unpacked pet
// record, bag searches, positions, records of skills, books and equipment,
// the renderer's cooldowns and the move guard.
#include <cstring>

#include "FixtureBytes.h"
#include "PetRecords.h"
#include "WorldKeys.h"
#include "WorldTestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using worldtest::WorldTest;

using ItemsTest = WorldTest;

// The type id of a pet that the data set knows. An id such as 21999999 stands for a pet it lacks,
// which is why the two behave differently under GetData.
constexpr int kWolfCub = 21100001;
constexpr int kBite = 31000101;  // a bar skill with a cooldown of 5 s
constexpr int kGuardBook = 5030001;
constexpr int kCollar = 6010001;

// One line of the table below: the container's id, how many rows it has, and the capacity of a
// single row, not of the whole container. {45, 5, 6} therefore means five rows of six cells, 30 in
// all.
struct ContainerShape {
  int container;
  int rows;
  std::uint32_t cells;
};

class ContainerShapes : public WorldTest, public ::testing::WithParamInterface<ContainerShape> {};

// Walks the rows from 0 up to the last, then probes both edges. For {45, 5, 6}, rows 0 to 4 must
// each answer a capacity of 6, while row 5 and row -1 must answer null.
TEST_P(ContainerShapes, HaveTheirRowsAndCells) {
  const ContainerShape shape = GetParam();
  IItemManager* manager = Items()->GetItemManager();
  ASSERT_NE(manager, nullptr);
  for (int row = 0; row < shape.rows; ++row) {
    IItemContainer* container = manager->GetContainer(shape.container, row);
    // An assertion that ends the test, since the next line calls through the pointer; the row
    // number in the message tells which one was missing.
    ASSERT_NE(container, nullptr) << "row " << row;
    EXPECT_EQ(container->GetCapacity(), shape.cells);
  }
  EXPECT_EQ(manager->GetContainer(shape.container, shape.rows), nullptr);
  EXPECT_EQ(manager->GetContainer(shape.container, -1), nullptr);
  // The service's GetContainer takes no row and must hand out the very object that the manager
  // keeps as row 0, so changes made through one are seen through the other.
  EXPECT_EQ(Items()->GetContainer(shape.container), manager->GetContainer(shape.container, 0));
}

INSTANTIATE_TEST_SUITE_P(PetWindows, ContainerShapes,
                         ::testing::Values(ContainerShape{1, 1, 60}, ContainerShape{10, 1, 5},
                                           ContainerShape{11, 1, 36}, ContainerShape{45, 5, 6},
                                           ContainerShape{46, 5, 2}, ContainerShape{47, 1, 1},
                                           ContainerShape{52, 1, 3}, ContainerShape{55, 1, 5},
                                           ContainerShape{80, 1, 1}, ContainerShape{82, 5, 6},
                                           ContainerShape{83, 5, 2}));

TEST_F(ItemsTest, UnknownContainersAndCellsAnswerNothing) {
  EXPECT_EQ(Items()->GetContainer(99), nullptr);
  EXPECT_EQ(Items()->GetItem(99, 0), nullptr);
  IItemContainer* bag = Items()->GetContainer(1);
  // The bag has one row of 60 cells, 0 to 59, so -1 and 60 are the nearest positions outside it on
  // either side.
  EXPECT_EQ(bag->GetItemAt(-1), nullptr);
  EXPECT_EQ(bag->GetItemAt(60), nullptr);
  EXPECT_EQ(bag->HasItemAt(60), 0);
  // RemoveItem answers -1 for a cell out of range and for an empty one alike, so a caller can't
  // tell the two apart from the result.
  EXPECT_EQ(bag->RemoveItem(60), -1);
  EXPECT_EQ(bag->RemoveItem(59), -1);  // empty
  EXPECT_EQ(bag->PutItem(0, nullptr, 1), -1);
}

TEST_F(ItemsTest, TheBagHoldsTheDataSetItems) {
  IItemContainer* bag = Items()->GetContainer(1);
  EXPECT_EQ(bag->HasItemAt(0), 1);
  EXPECT_EQ(bag->GetItemAt(0)->GetTypeId(), 5010001);
  EXPECT_EQ(bag->GetItemAt(20)->GetKind(), kItemKindPet);
  // Depends on the contents of the data set: an item added there at cell 10 changes this answer.
  // The position is a cell index, counted from 0.
  EXPECT_EQ(bag->FindFreeCell(), 10);
  EXPECT_NE(bag->QueryFreeSpace(), 0);
}

// PutItem ends whatever item it finds in the target cell, so the case where that item is the one
// being put needs its own path. Without it the item and its record would be gone while the caller
// still held the pointer.
TEST_F(ItemsTest, PuttingAnItemBackOntoItsOwnCellKeepsIt) {
  IItemContainer* pets = Items()->GetContainer(10);
  IItem* pet = Items()->CreateItem(kItemKindPet, kWolfCub);
  ASSERT_NE(pet, nullptr);
  ASSERT_EQ(pets->PutItem(2, pet, 1), 0);
  // Put takes an offset, a width in bytes and a value. The type id sits at 0x0A, which is not a
  // multiple of four, so the test reads it back with LoadField rather than through an int pointer.
  const PetRecord record = FixtureBytes(179).Put(0x0A, 4, kWolfCub).Put(0x0E, 1, 1).As<PetRecord>();
  ASSERT_EQ(pet->SetExtraData(&record, 179), 0);
  // Reading the lines empties the list. The call drops those of the creation and the first put, so
  // the check at the end sees what the second put recorded.
  Lines();
  // UpdatePetRecord's step: the same item, back into the same cell, with a count.
  EXPECT_EQ(pets->PutItem(2, pet, 7), 0);
  EXPECT_EQ(pets->GetItemAt(2), pet);
  EXPECT_NE(pet->GetExtraData(), nullptr);
  EXPECT_EQ(LoadField<std::int32_t>(pet->GetExtraData(), 0x0A), kWolfCub);
  // The third argument of PutItem is the count, and the second put must still store it: 1 becomes
  // 7. The recorded line carries container 10, row 0, cell 2 and that count, with the word keep in
  // place of put.
  EXPECT_EQ(World().Items().Container(10, 0)->At(2)->Count(), 7);
  EXPECT_THAT(Lines(), Contains("item keep 10 0 2 7"));
}

// The item that was in the cell is ended, not handed back, so first must not be used after the
// second PutItem. The removal is recorded before the put, and no loose item is left over.
TEST_F(ItemsTest, PuttingOntoAnOccupiedCellEndsTheItemThere) {
  IItemContainer* pets = Items()->GetContainer(10);
  IItem* first = Items()->CreateItem(kItemKindPet, kWolfCub);
  IItem* second = Items()->CreateItem(kItemKindPet, kWolfCub);
  pets->PutItem(0, first, 1);
  Lines();
  EXPECT_EQ(pets->PutItem(0, second, 1), 0);
  EXPECT_EQ(pets->GetItemAt(0), second);
  // The put line reads container 10, row 0, cell 0, then the type id, the kind (3, a pet) and the
  // count 1.
  EXPECT_THAT(Lines(),
              ::testing::ElementsAre("item remove 10 0 0", "item put 10 0 0 21100001 3 1"));
  EXPECT_EQ(World().Items().LooseItems(), 0u);
}

// A failed PutItem still takes the item over. Container 10 has cells 0 to 4, so cell 5 is refused
// with -1, yet the item no longer counts as loose and the pointer stays usable. A caller therefore
// doesn't release an item after such a refusal.
TEST_F(ItemsTest, AnItemPutOutOfRangeIsKeptAsideAndStaysValid) {
  IItemContainer* pets = Items()->GetContainer(10);
  IItem* pet = Items()->CreateItem(kItemKindPet, kWolfCub);
  EXPECT_EQ(pets->PutItem(5, pet, 1), -1);
  EXPECT_EQ(pet->GetTypeId(), kWolfCub);  // the container owns it; the pointer is good
  EXPECT_EQ(pets->HasItemAt(5), 0);
  EXPECT_EQ(World().Items().LooseItems(), 0u);
  // And it can still be moved into a real cell.
  EXPECT_EQ(pets->PutItem(4, pet, 1), 0);
  EXPECT_EQ(pets->GetItemAt(4), pet);
}

// An item is in one cell at a time: putting it somewhere else clears the cell it came from, within
// a container (0 to 30) as well as between two containers. The pointer stays the same throughout.
TEST_F(ItemsTest, PuttingAPlacedItemElsewhereMovesIt) {
  IItemContainer* bag = Items()->GetContainer(1);
  IItem* potion = bag->GetItemAt(0);
  EXPECT_EQ(bag->PutItem(30, potion, 3), 0);
  EXPECT_EQ(bag->GetItemAt(0), nullptr);
  EXPECT_EQ(bag->GetItemAt(30), potion);
  IItemContainer* grid = Items()->GetContainer(47);
  EXPECT_EQ(grid->PutItem(0, potion, 1), 0);
  EXPECT_EQ(bag->GetItemAt(30), nullptr);
  EXPECT_EQ(grid->GetItemAt(0), potion);
}

// LooseItems counts the items that were created but neither placed nor released. Release ends such
// an item, while on a placed one it does nothing, because by then the container is the owner.
TEST_F(ItemsTest, ACallerOwnsANewItemUntilItIsPlacedOrReleased) {
  IItem* copy = Items()->CreateItem(kItemKindBookCopy, kGuardBook);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(World().Items().LooseItems(), 1u);
  copy->Release();
  EXPECT_EQ(World().Items().LooseItems(), 0u);
  // A placed item is not the caller's to end.
  IItem* potion = Items()->GetItem(1, 0);
  potion->Release();
  EXPECT_EQ(Items()->GetItem(1, 0), potion);
}

// A type id and the kind expected for it, with -1 where the id belongs to no known type.
struct KindCase {
  int typeId;
  int kind;  // GetKindOfType
};

class KindOfType : public WorldTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindOfType, FollowsTheSkillTableAndTheItemTypes) {
  EXPECT_EQ(Items()->GetKindOfType(GetParam().typeId), GetParam().kind);
}

// The two skill ids are answered as skills, the others by their item type. An id that neither
// source knows, 0 and a negative id all give -1, so the result needs a check before it is used as
// a kind.
INSTANTIATE_TEST_SUITE_P(Types, KindOfType,
                         ::testing::Values(KindCase{kBite, host::world::kItemKindSkill},
                                           KindCase{34100000, host::world::kItemKindSkill},
                                           KindCase{kWolfCub, kItemKindPet},
                                           KindCase{kCollar, kItemKindEquipment},
                                           KindCase{5010001, host::world::kItemKindPlain},
                                           KindCase{39999999, -1}, KindCase{0, -1},
                                           KindCase{-5, -1}));

// The arguments of CreateItem and whether an item must come of them.
struct CreateCase {
  int kind;
  int typeId;
  bool made;
};

class CreateItem : public WorldTest, public ::testing::WithParamInterface<CreateCase> {};

// Compares "an item came back" with the expected flag, so a refusal and a success go through the
// same check. An item that was made is released again, since it was never placed and still belongs
// to the test.
TEST_P(CreateItem, MakesOnlyKnownKindsOfUsableTypes) {
  IItem* item = Items()->CreateItem(GetParam().kind, GetParam().typeId);
  EXPECT_EQ(item != nullptr, GetParam().made);
  if (item != nullptr) {
    EXPECT_EQ(item->GetKind(), GetParam().kind);
    EXPECT_EQ(item->GetTypeId(), GetParam().typeId);
    item->Release();
  }
}

// How strictly the type is checked depends on the kind. A skill without a row and a book copy of
// the unknown type 4242 are refused, but a pet of an unknown type is made, as long as its id isn't
// 0. The kinds 5 and -1 are refused even with the valid type of the collar.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CreateItem,
    ::testing::Values(CreateCase{host::world::kItemKindSkill, kBite, true},
                      CreateCase{host::world::kItemKindSkill, 39999999, false},
                      CreateCase{kItemKindBookCopy, kGuardBook, true},
                      CreateCase{kItemKindBookCopy, 4242, false},
                      CreateCase{kItemKindPet, 21999999, true},  // a pet the data set lacks
                      CreateCase{kItemKindEquipment, kCollar, true}, CreateCase{5, kCollar, false},
                      CreateCase{-1, kCollar, false}, CreateCase{kItemKindPet, 0, false}));

// GetData hands out the row of the skill table itself, as the equal pointers show, so no copy has
// to be freed. For a pet type that the data set lacks the item exists but its data is null, and
// callers have to check for that.
TEST_F(ItemsTest, TypeDataIsTheSkillRowOrTheItemTypeRecord) {
  IItem* skill = Items()->CreateItem(host::world::kItemKindSkill, kBite);
  EXPECT_EQ(skill->GetData(), Resources()->GetTable(3)->GetRow(kBite, 4));
  EXPECT_EQ(LoadField<std::int32_t>(skill->GetData(), 0), kBite);
  IItem* unknownPet = Items()->CreateItem(kItemKindPet, 21999999);
  EXPECT_EQ(unknownPet->GetData(), nullptr);
  skill->Release();
  unknownPet->Release();
}

// SetExtraData takes 179 bytes, the size of one packed pet record. One byte less, one byte more or
// a null pointer is refused with -1 and leaves the item without extra data, as it was.
TEST_F(ItemsTest, ExtraDataTakesExactlyOneRecordAndIsWrittenInPlace) {
  IItem* pet = Items()->CreateItem(kItemKindPet, kWolfCub);
  EXPECT_EQ(pet->GetExtraData(), nullptr);
  std::uint8_t record[200] = {};
  EXPECT_EQ(pet->SetExtraData(record, 178), -1);
  EXPECT_EQ(pet->SetExtraData(record, 180), -1);
  EXPECT_EQ(pet->SetExtraData(nullptr, 179), -1);
  EXPECT_EQ(pet->GetExtraData(), nullptr);
  record[0x26] = 12;
  ASSERT_EQ(pet->SetExtraData(record, 179), 0);
  // GetExtraData returns the item's own storage, not a copy: the 13 written through the first
  // pointer is what the second call reads, without another SetExtraData.
  static_cast<std::uint8_t*>(pet->GetExtraData())[0x26] = 13;
  EXPECT_EQ(static_cast<const std::uint8_t*>(pet->GetExtraData())[0x26], 13);
  // The low half comes first, then the high half: 0x05060708 and 0x01020304 join to
  // 0x0102030405060708.
  pet->SetGUID(0x05060708, 0x01020304);
  EXPECT_EQ(static_cast<host::world::CHostItem*>(pet)->Guid(), 0x0102030405060708ull);
  pet->Release();
}

// A new pet item starts in kPetState1 with AI mode 0. A setter given a value it doesn't accept
// keeps the former one without any error: AI mode 3 leaves 2 in place, and behaviour state 5
// leaves 4.
TEST_F(ItemsTest, APetItemCarriesItsStatus) {
  IItem* pet = Items()->CreateItem(kItemKindPet, kWolfCub);
  IPetStatus* status = PetStatusOf(pet);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetPetState(), kPetState1);
  EXPECT_EQ(status->GetAIMode(), 0);
  status->SetPetState(kPetStateSummoned);
  status->SetAIMode(2);
  status->SetAIMode(3);  // ignored
  status->SetBehaviourState(4);
  status->SetBehaviourState(5);  // ignored
  EXPECT_EQ(status->GetPetState(), kPetStateSummoned);
  EXPECT_EQ(status->GetAIMode(), 2);
  EXPECT_EQ(static_cast<host::world::CHostItem*>(pet)->Record().BehaviourState(), 4);
  // PetStatusOf answers null both for an item that is no pet and for a null item, so callers can
  // pass on the result of a lookup unchecked and test just once.
  EXPECT_EQ(PetStatusOf(Items()->GetItem(1, 0)), nullptr);
  EXPECT_EQ(PetStatusOf(nullptr), nullptr);
  pet->Release();
}

// A pet record laid out field by field, with every field a different value.
FixtureBytes FixturePetRecord() {
  // The offsets run from 0 to 0xB2, which is 178. The last two Puts fill bytes 177 and 178 with
  // different values, so a copy that ends a byte early or is shifted by one shows up.
  FixtureBytes record(179);
  record.Put(0x00, 8, 0x0102030405060708ull)
      .Put(0x08, 1, 2)
      .Put(0x09, 1, 0x5A)
      .Put(0x0A, 4, kWolfCub)
      .Put(0x0E, 1, 1)
      .Put(0x0F, 1, 1)
      .PutText(0x10, "Lupo")
      .Put(0x26, 2, 12)
      .Put(0x28, 4, 34567)
      .Put(0x2C, 2, 9)
      .Fill(0x2E, 4, 0xEE)
      .Put(0x32, 1, 3)
      .Put(0x3E, 4, 500)
      .Put(0x42, 4, 300)
      .Put(0x56, 4, 100)
      .Put(0x5E, 4, 1500)
      .Put(0x82, 4, 1800)
      .Put(0x86, 1, 6)
      .Put(0x89, 1, kSkillCellSealed)
      .Put(0xB1, 1, 0x77)
      .Put(0xB2, 1, 0x78);
  return record;
}

// Builds the expected 183 bytes by hand. The id stays at 0, the type id moves from 0x0A to 0x08,
// and the four single bytes around it are gathered at 0x10 to 0x13 in a new order. The rest shifts
// by four: 163 bytes from 0x10 to the end at 179 land at 0x14 and end at 183.
TEST_F(ItemsTest, UnpackPetDataMovesEveryFieldFromTheNameOnFourBytesOn) {
  const FixtureBytes record = FixturePetRecord();
  FixtureBytes expected(183);
  for (int i = 0; i < 8; ++i) expected.Put(i, 1, record[i]);
  for (int i = 0; i < 4; ++i) expected.Put(0x08 + i, 1, record[0x0A + i]);
  expected.Put(0x10, 1, record[0x09]).Put(0x11, 1, record[0x0E]).Put(0x12, 1, record[0x08]);
  expected.Put(0x13, 1, record[0x0F]);
  for (int i = 0; i < 163; ++i) expected.Put(0x14 + i, 1, record[0x10 + i]);

  const PetRecord in = record.As<PetRecord>();
  PetItemData out;
  // Filled with a value that is easy to spot, so a byte that UnpackPetData fails to write differs
  // from the expected one. The comparison also covers bytes 0x0C to 0x0F, which have no source in
  // the packed record.
  std::memset(&out, 0xCC, sizeof out);
  ASSERT_EQ(Items()->UnpackPetData(&out, &in), 0);
  EXPECT_EQ(BytesOf(out), expected.bytes());
  // Checks the layout of the struct as well as the copied bytes: the level 12 was put at 0x26 and
  // is now at 0x2A, and the aptitude 1800 moved from 0x82 to 0x86.
  EXPECT_EQ(Val(out.data.level), 12);
  EXPECT_EQ(Val(out.data.primary[3].aptitude), 1800);

  EXPECT_EQ(Items()->UnpackPetData(nullptr, &in), -1);
  // Fills the output again, because the successful call above has overwritten it; otherwise the
  // check for an untouched first byte would say nothing.
  std::memset(&out, 0xCC, sizeof out);
  EXPECT_EQ(Items()->UnpackPetData(&out, nullptr), -1);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&out)[0], 0xCC);  // untouched
}

// The container and the cell that go in, then the place and the page that must come out.
struct PositionCase {
  int container;
  int position;
  int wantPosition;
  int wantX;
};

class ConvertPosition : public WorldTest, public ::testing::WithParamInterface<PositionCase> {};

// The bag is split into pages of 20 cells. Position 27 is 1 * 20 + 7 and becomes place 7 on page
// 1; 59 becomes place 19 on page 2. Other containers keep their position and stay on page 0, as 45
// does in container 99. The container is passed by pointer too but comes back unchanged.
TEST_P(ConvertPosition, TurnsBagCellsIntoPageAndPlace) {
  int container = GetParam().container;
  int position = GetParam().position;
  int x = 0;
  Items()->ConvertPosition(&container, &position, &x);
  EXPECT_EQ(container, GetParam().container);
  EXPECT_EQ(position, GetParam().wantPosition);
  EXPECT_EQ(x, GetParam().wantX);
}

INSTANTIATE_TEST_SUITE_P(Positions, ConvertPosition,
                         ::testing::Values(PositionCase{1, 0, 0, 0}, PositionCase{1, 19, 19, 0},
                                           PositionCase{1, 27, 7, 1}, PositionCase{1, 59, 19, 2},
                                           PositionCase{1, -1, -1, 0},  // -1 stays -1
                                           PositionCase{10, 3, 3, 0}, PositionCase{33, 2, 2, 0},
                                           PositionCase{99, 45, 45, 0}));

// With the container or the position missing, the call returns without writing through the
// pointers that were given. The same variable serves for several arguments, so one check at the
// end covers them.
TEST_F(ItemsTest, ConvertPositionIgnoresNullPointers) {
  int value = 27;
  Items()->ConvertPosition(nullptr, &value, &value);
  Items()->ConvertPosition(&value, nullptr, &value);
  EXPECT_EQ(value, 27);
}

// The filter chooses by binding: 0 takes bound items, 1 unbound ones and 2 either. The cell is the
// expected result, -1 where nothing matches.
struct BagSearch {
  int bagKind;
  int filter;
  int stage;
  int cell;
};

class FindBagItem : public WorldTest, public ::testing::WithParamInterface<BagSearch> {};

// Searches row 0 of the bag; a match needs the bag kind, the binding and the stage together. The
// unbound wash potion of kind 27 in cell 0 is found with filters 1 and 2 but not with 0, and the
// stones of stage 1 are not found for stage 2.
TEST_P(FindBagItem, FindsByBagKindBindingAndStage) {
  EXPECT_EQ(Items()->FindBagItem(1, 0, GetParam().bagKind, GetParam().filter, GetParam().stage),
            GetParam().cell);
}

// Cell 1 holds a bound life essence (20); cell 5 a bound unseal item (29);
// cell 3 strengthen stones of stage 1 (26); cell 0 an unbound wash potion.
INSTANTIATE_TEST_SUITE_P(Bag, FindBagItem,
                         ::testing::Values(BagSearch{27, 2, 0, 0}, BagSearch{27, 1, 0, 0},
                                           BagSearch{27, 0, 0, -1}, BagSearch{20, 0, 0, 1},
                                           BagSearch{20, 1, 0, -1}, BagSearch{20, 2, 0, 1},
                                           BagSearch{29, 0, 0, 5}, BagSearch{26, 2, 1, 3},
                                           BagSearch{26, 2, 2, -1}, BagSearch{135, 0, 0, -1},
                                           BagSearch{135, 1, 0, 7}, BagSearch{999, 2, 0, -1}));

TEST_F(ItemsTest, FindBagItemInAMissingContainerFindsNothing) {
  EXPECT_EQ(Items()->FindBagItem(99, 0, 27, 2, 0), -1);
  // The bag has a single row. Kind 27 would be found in row 0, so the -1 shows that row 3 isn't
  // quietly answered from another row.
  EXPECT_EQ(Items()->FindBagItem(1, 3, 27, 2, 0), -1);
}

TEST_F(ItemsTest, OnlyThePlayersOwnContainersArePlayerContainers) {
  EXPECT_TRUE(Items()->IsPlayerContainer(1));
  EXPECT_TRUE(Items()->IsPlayerContainer(2));
  for (const int container : {10, 11, 45, 55, 80, 99})
    EXPECT_FALSE(Items()->IsPlayerContainer(container));
}

// The icon belongs to the service: two requests give the same object, and Release leaves it alive,
// which reading its height afterwards confirms. A type without an icon, here 4242, gives null.
TEST_F(ItemsTest, MoneyAndIconsComeFromTheDataSet) {
  EXPECT_EQ(Items()->GetMoney1(), 5000u);
  EXPECT_EQ(Items()->GetMoney2(), 20000u);
  IImage* icon = Items()->GetItemImage(2, kWolfCub, 0);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon, Items()->GetItemImage(2, kWolfCub, 0));  // the service's own
  EXPECT_EQ(icon->GetWidth(), 32);
  EXPECT_EQ(icon->GetFrameCount(), 1);
  icon->Release();  // not the caller's: nothing happens
  EXPECT_EQ(icon->GetHeight(), 32);
  EXPECT_EQ(Items()->GetItemImage(2, 4242, 0), nullptr);
}

// The skill key is an indirect number that GetSkillID turns back into the skill id. It fits just
// this record: the key plus one gives 0. A record that isn't a skill's answers 0 for the key and
// the requirement, so 0 means "none".
TEST_F(ItemsTest, SkillItemRecordsAnswerTheirSkillAndRequirement) {
  IItem* skill = Items()->CreateItem(Items()->GetKindOfType(kBite), kBite);
  IItemRecord* record = skill->GetRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetSkillID(record->GetSkillKey()), kBite);
  EXPECT_EQ(record->GetSkillID(record->GetSkillKey() + 1), 0);
  EXPECT_EQ(record->GetRequirement(0), 20);
  EXPECT_EQ(record->GetPetStatus(), nullptr);
  EXPECT_EQ(record->GetItem(), nullptr);
  skill->Release();
  IItemRecord* potion = Items()->GetItem(1, 0)->GetRecord();
  EXPECT_EQ(potion->GetSkillKey(), 0);
  EXPECT_EQ(potion->GetRequirement(0), 0);
}

// A copy starts without a source, -1 for both container and cell, until SetSource notes where the
// real book lies. The type is reached in steps: the linked record, its item, that item's data. The
// copy is placed in the grid first, so the recorded line can name both its own place (47 0 0) and
// the source (1 12).
TEST_F(ItemsTest, ABookCopyRemembersItsBagPlaceAndLeadsToTheBooksType) {
  IItem* copy = Items()->CreateItem(kItemKindBookCopy, kGuardBook);
  IItemRecord* record = copy->GetRecord();
  EXPECT_EQ(record->GetSourceContainer(), -1);
  EXPECT_EQ(record->GetSourceCell(), -1);
  Items()->GetContainer(47)->PutItem(0, copy, 1);
  record->SetSource(1, 12);
  EXPECT_EQ(record->GetSourceContainer(), 1);
  EXPECT_EQ(record->GetSourceCell(), 12);
  IItemRecord* linked = record->GetLinkedRecord();
  ASSERT_NE(linked, nullptr);
  ASSERT_NE(linked->GetItem(), nullptr);
  const auto* type = static_cast<const ItemTypeRecord*>(linked->GetItem()->GetData());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->itemClass, kItemClassSkillBook);
  EXPECT_EQ(FieldText(type->name), "Book: Guard");
  EXPECT_THAT(Lines(), Contains("item source 47 0 0 1 12"));
  // Only a copy has a linked record.
  EXPECT_EQ(Items()->GetItem(1, 12)->GetRecord()->GetLinkedRecord(), nullptr);
}

// Slot 0 is a real slot, that of the collar, so an item that isn't equipment answers -1 instead.
// Code that tests the slot for non-zero would pass over the collar.
TEST_F(ItemsTest, EquipmentRecordsAnswerTheirSlotAndWhetherTheyMayBeWorn) {
  IItem* collar = Items()->GetItem(1, 21);
  ASSERT_NE(collar, nullptr);
  EXPECT_EQ(collar->GetRecord()->GetEquipSlot(), 0);
  EXPECT_TRUE(collar->GetRecord()->Query(0, 1));
  EXPECT_EQ(Items()->GetItem(1, 0)->GetRecord()->GetEquipSlot(), -1);
  EXPECT_FALSE(Items()->GetItem(1, 0)->GetRecord()->Query(0, 1));
  // The item of a bag record leads to its type record.
  EXPECT_EQ(Items()->GetItem(1, 0)->GetRecord()->GetItem(), Items()->GetItem(1, 0));
}

// The first number written is the time left in milliseconds. With 5000 started and 4999 ticks
// gone, 1 is left and the cooldown still runs; one tick later it is over. The owner is part of the
// key, so owner 78 has none while 77 waits, and both output pointers may be null.
TEST_F(ItemsTest, TheRendererKnowsCooldownsByOwner) {
  IItemRenderer* renderer = Items()->GetItemRenderer();
  ASSERT_NE(renderer, nullptr);
  float a = -1.0f;
  float b = -1.0f;
  EXPECT_FALSE(renderer->GetCooldown(kBite, 77, &a, &b));
  World().Cooldowns().Start(kBite, 77, 5000);
  EXPECT_TRUE(renderer->GetCooldown(kBite, 77, &a, &b));
  EXPECT_EQ(a, 5000.0f);
  EXPECT_EQ(b, 5000.0f);
  EXPECT_FALSE(renderer->GetCooldown(kBite, 78, nullptr, nullptr));
  // Moves the tick count by hand, so the test reaches the last millisecond exactly and doesn't
  // have to wait.
  PlatformAdvanceTickCount(4999);
  EXPECT_TRUE(renderer->GetCooldown(kBite, 77, &a, &b));
  EXPECT_EQ(a, 1.0f);
  PlatformAdvanceTickCount(1);
  EXPECT_FALSE(renderer->GetCooldown(kBite, 77, &a, &b));
  // An owner of 0 stands for every owner.
  World().Cooldowns().Start(kBite, 0, 100);
  EXPECT_TRUE(renderer->GetCooldown(kBite, 78, nullptr, nullptr));
}

// Four draw calls leave three entries, in the order of the calls, because the cooldown of a skill
// that isn't cooling down draws nothing. No tick passes between the start and the drawing, so the
// whole 1000 is still left.
TEST_F(ItemsTest, DrawingGoesToTheDisplaysList) {
  const CellDrawEvent cell{10, 20, 32, 32, 45, 1, 45, 1};
  Items()->GetItem(1, 0)->GetRecord()->DrawIcon(&cell, 0, 1, 4, 0, 1, 99);
  World().Cooldowns().Start(kBite, 99, 1000);
  Items()->GetItemRenderer()->DrawCooldown(&cell, kBite, 99, 0);
  Items()->GetItemRenderer()->DrawCooldown(&cell, 34100000, 99, 0);  // no cooldown: nothing
  Items()->GetItemRenderer()->DrawProgress(&cell, 0.5f, 0.418875f);
  const auto draws = m_host.Ui().Display().TakeDraws();
  // Has to end the test on a mismatch, as the lines below index the first three entries.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].op, "icon");
  EXPECT_EQ(draws[0].Field("type"), 5010001);
  EXPECT_EQ(draws[0].Field("disabled"), 1);
  EXPECT_EQ(draws[0].Field("owner"), 99);
  EXPECT_EQ(draws[1].op, "cooldown");
  EXPECT_EQ(draws[1].Field("remaining"), 1000);
  EXPECT_EQ(draws[2].op, "progress");
  EXPECT_FLOAT_EQ(static_cast<float>(draws[2].Field("fraction")), 0.5f);
}

// A result of true from CheckMove means that the move is held back, not that it is allowed. The
// guard lets moves pass until SetHolding is called, and a held move leaves a line with the three
// arguments.
TEST_F(ItemsTest, TheMoveGuardHoldsMovesOnlyWhenToldTo) {
  auto* guard = worldtest::Service<IItemMoveGuard>(m_host, host::world::kKeyItemMoveGuard);
  ASSERT_NE(guard, nullptr);
  EXPECT_FALSE(guard->CheckMove(1, 1, 21));
  World().Items().MoveGuard().SetHolding(true);
  EXPECT_TRUE(guard->CheckMove(1, 1, 21));
  EXPECT_THAT(Lines(), Contains("guard hold 1 1 21"));
}

// The whole list is compared, in order, so an extra line fails as well as a missing one. The item
// is placed before its flag and state change, which is why those lines can name its container, row
// and cell.
TEST_F(ItemsTest, EveryChangeIsRecorded) {
  IItem* item = Items()->CreateItem(kItemKindPet, kWolfCub);
  Items()->GetContainer(10)->PutItem(1, item, 1);
  item->SetFlag(4, 1);
  PetStatusOf(item)->SetPetState(0);
  Items()->GetContainer(10)->RemoveItem(1);
  EXPECT_THAT(Lines(), ::testing::ElementsAre(
                           "item create 3 21100001", "item put 10 0 1 21100001 3 1",
                           "item flag 10 0 1 4 1", "item state 10 0 1 0", "item remove 10 0 1"));
}

}  // namespace
