// The sandbox data set: what the default files serve through the two table
// services, the exact bytes of the rows the pet modules read, and the
// loader's answer to broken data files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "DataSet.h"
#include "RecordBytes.h"
#include "WorldTestSupport.h"

namespace {

using ::testing::HasSubstr;
using worldtest::WorldTest;

using DataSetTest = WorldTest;

// The sixteen pet files of the start-up, the last one the skill records.
const char* const kPetFiles[] = {
    "ResBin\\vex\\kx3_pet.bin",
    "ResBin\\vex\\kx3_pet_class.bin",
    "ResBin\\vex\\kx3_pet_fruit_times.bin",
    "ResBin\\vex\\kx3_pet_gift_title.bin",
    "ResBin\\vex\\kx3_pet_growth_rate.bin",
    "ResBin\\vex\\kx3_pet_init_skill.bin",
    "ResBin\\vex\\kx3_pet_prof.bin",
    "ResBin\\vex\\kx3_pet_skill_grid_decap.bin",
    "ResBin\\vex\\kx3_pet_skill_grid_reset.bin",
    "ResBin\\vex\\kx3_pet_skill_title.bin",
    "ResBin\\vex\\kx3_pet_star.bin",
    "ResBin\\vex\\kx3_pet_strengthen_times.bin",
    "ResBin\\vex\\kx3_pet_strengthen_times_title.bin",
    "ResBin\\vex\\kx3_pet_upgrade_learn_skill.bin",
    "ResBin\\vex\\kx3_petdesc.bin",
    "ResBin\\vex\\kx3_pet_skill.bin",
};

// The folder counts as well as the name: kx3_pet.bin is served under ResBin\vex but the same name
// under Other gives null. An unknown file and a null name give null too, so a caller has one
// failure answer to test for.
TEST_F(DataSetTest, TheRecordLoaderServesEveryPetFileOfTheStartUp) {
  for (const char* file : kPetFiles) EXPECT_NE(Records()->GetTable(file), nullptr) << file;
  // Eleven characters of folder and seventeen of file name; each doubled backslash in the source
  // is one character. This pins both the spelling and the place of the file in the list, so keep
  // it at index 15.
  EXPECT_EQ(std::string(kPetFiles[15]).size(), 28u);  // the start-up's file 15
  EXPECT_EQ(Records()->GetTable("ResBin\\vex\\kx3_no_such.bin"), nullptr);
  EXPECT_EQ(Records()->GetTable("Other\\kx3_pet.bin"), nullptr);
  EXPECT_EQ(Records()->GetTable(nullptr), nullptr);
}

// A resource number and the bare file name that must lead to the same table.
struct NumberedTable {
  int number;
  const char* file;
};

class TableByNumber : public WorldTest, public ::testing::WithParamInterface<NumberedTable> {};

// Compares pointers, not contents: the number, the bare name and the full path must all answer one
// table object. Two equal copies would fail here, and a row changed through one name would then
// not show through the other.
TEST_P(TableByNumber, IsTheRecordTableOfItsFile) {
  IResTable* byNumber = Resources()->GetTable(GetParam().number);
  ASSERT_NE(byNumber, nullptr);
  EXPECT_EQ(byNumber, Records()->GetTable(GetParam().file));
  // Forward slashes here, backslashes in the list of pet files: both spellings of the folder have
  // to be understood.
  EXPECT_EQ(byNumber, Records()->GetTable((std::string("ResBin/vex/") + GetParam().file).c_str()));
  EXPECT_GT(byNumber->GetRowCount(), 0);
}

// The pet tables fill the numbers 41 to 50 without a gap, and 3 stands apart. A table added next
// to them also moves the bounds tried in the test of unknown numbers below.
INSTANTIATE_TEST_SUITE_P(
    ResourceNames, TableByNumber,
    ::testing::Values(NumberedTable{3, "kx3_skill.bin"}, NumberedTable{41, "kx3_pet_class.bin"},
                      NumberedTable{42, "kx3_pet_star.bin"}, NumberedTable{43, "kx3_pet.bin"},
                      NumberedTable{44, "kx3_pet_prof.bin"}, NumberedTable{45, "kx3_petdesc.bin"},
                      NumberedTable{46, "kx3_pet_skill_title.bin"},
                      NumberedTable{47, "kx3_pet_gift_title.bin"},
                      NumberedTable{48, "kx3_pet_strengthen_times_title.bin"},
                      NumberedTable{49, "kx3_pet_strengthen_times.bin"},
                      NumberedTable{50, "kx3_pet_fruit_times.bin"}));

// 40 and 51 are the nearest numbers outside the run 41 to 50, so a bound that is off by one shows
// here; -1, 0 and 1000 lie further out.
TEST_F(DataSetTest, UnknownNumbersGiveNoTable) {
  for (const int number : {-1, 0, 40, 51, 1000}) EXPECT_EQ(Resources()->GetTable(number), nullptr);
}

// Number 3 is listed above as kx3_skill.bin, yet the pet skill file answers the same pointer: two
// file names, one table.
TEST_F(DataSetTest, TheSkillRecordsServeBothNames) {
  EXPECT_EQ(Records()->GetTable("ResBin\\vex\\kx3_pet_skill.bin"), Resources()->GetTable(3));
}

// Offsets are bytes from the start of the row, and the row is packed. The name takes the 14 bytes
// from 0x004 to 0x011, so the next number starts at 0x012, which is no multiple of four; fields
// are therefore loaded by offset and not through a cast int pointer.
TEST_F(DataSetTest, PetKindRowHasTheFieldsAtTheirOffsets) {
  const void* row = Resources()->GetTable(45)->GetRow(21100002, 4);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(LoadField<std::int32_t>(row, 0x000), 21100002);
  EXPECT_STREQ(static_cast<const char*>(row) + 0x004, "Fire Sprite");
  EXPECT_EQ(LoadField<std::int32_t>(row, 0x012), 502);
  // This 2 is the class number: it is the key used for the class row further down.
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x234), 2);
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x236), 20);
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x238), 8);
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x23a), 80);
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x23c), 130);
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x23e), 90);
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x240), 120);
  // Four 32-bit ids in a row, each four bytes after the last. The first two are keys of the skill
  // table, read in the skill test below; the last one ends at 0x25a, which is also the end of the
  // row.
  EXPECT_EQ(LoadField<std::int32_t>(row, 0x24a), 31000201);
  EXPECT_EQ(LoadField<std::int32_t>(row, 0x24e), 31000202);
  EXPECT_EQ(LoadField<std::int32_t>(row, 0x252), 31000203);
  EXPECT_EQ(LoadField<std::int32_t>(row, 0x256), 34100001);
  // The class row it leads to, and the attribute engine's template row.
  const void* classRow = Records()->GetTable("ResBin\\vex\\kx3_pet_class.bin")->GetRow(2, 2);
  ASSERT_NE(classRow, nullptr);
  // The class key is two bytes wide, so this value starts at offset 2, straight after it. Scripts
  // know it as the field growth.
  EXPECT_EQ(LoadField<std::int32_t>(classRow, 2), 1200);
  // The template row is found by the kind's own id, 21100002, and not by the 502 stored at 0x012.
  const void* templ = Records()->GetTable("ResBin\\vex\\kx3_pet.bin")->GetRow(21100002, 4);
  ASSERT_NE(templ, nullptr);
  EXPECT_EQ(LoadField<std::int16_t>(templ, 0x2c), 2);
}

// The table holds a single record with key 0, and the levels lie inside that record instead of
// being rows of their own. Its length is 1 + 100 * 62 = 6201 bytes, so a reader has to step
// through it by hand.
TEST_F(DataSetTest, LevelGrowthRecordIsOneKeyByteAndAHundredRows) {
  IResTable* table = Records()->GetTable("ResBin\\vex\\kx3_pet_prof.bin");
  ASSERT_EQ(table, Resources()->GetTable(44));
  ASSERT_EQ(table->GetRowCount(), 1);
  const auto* record = static_cast<const std::uint8_t*>(table->GetRow(0, 1));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record[0], 0);
  // The first level, one in the middle and the last two: a wrong step of even one byte per level
  // is invisible at level 1 but shows from level 12 on.
  for (const int level : {1, 12, 99, 100}) {
    // Levels count from 1 and the key byte comes first, so level 12 starts at 1 + 11 * 62 = 683.
    // There the fields read 14400, 24, 480, 300, 72 and 60.
    const std::uint8_t* row = record + 1 + (level - 1) * 62;
    SCOPED_TRACE(level);
    EXPECT_EQ(LoadField<std::int16_t>(row, 0x00), level);
    // At level 100 this is 1000000, which no 16-bit field could hold; the load has to be 32 bits
    // wide.
    EXPECT_EQ(LoadField<std::int32_t>(row, 0x04), 100 * level * level);
    EXPECT_EQ(LoadField<std::int16_t>(row, 0x08), 2 * level);
    EXPECT_EQ(LoadField<std::int32_t>(row, 0x10), 40 * level);
    EXPECT_EQ(LoadField<std::int32_t>(row, 0x14), 25 * level);
    EXPECT_EQ(LoadField<std::int16_t>(row, 0x28), 6 * level);  // attribute 14
    EXPECT_EQ(LoadField<std::int16_t>(row, 0x2c), 5 * level);  // attribute 10
  }
}

// Three skills are read because each shows another field in use. The first two, 31000202 and
// 31000201, are ids the pet kind row above carries at 0x24e and 0x24a.
TEST_F(DataSetTest, SkillRowHasTheFieldsTheAIReads) {
  const void* row = Resources()->GetTable(3)->GetRow(31000202, 4);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(static_cast<const char*>(row) + 4, "Flame Burst");
  EXPECT_EQ(LoadField<std::int8_t>(row, 0x2c), 1);
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x138), 1);
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x13e), 400);
  EXPECT_EQ(LoadField<std::uint8_t>(row, 0x15d), 2);
  EXPECT_EQ(LoadField<std::int16_t>(row, 0x160), 140);
  const void* support = Resources()->GetTable(3)->GetRow(31000201, 4);
  EXPECT_EQ(LoadField<std::uint8_t>(support, 0x17a), 1);
  // The same id that the skill book in the item test below carries at 0x267, so the book leads to
  // a row that exists.
  const void* autoCast = Resources()->GetTable(3)->GetRow(32000101, 4);
  EXPECT_EQ(LoadField<std::uint8_t>(autoCast, 0x15c), 3);
}

// GetRow takes the key and the number of leading bytes to compare, and GetRowAt takes a position
// counted from 0. The two must not be mixed up: class 1 is a key, title 2 is a place.
TEST_F(DataSetTest, RowsAreFoundByTheLeadingKeyAtTheAskedWidth) {
  IResTable* classes = Resources()->GetTable(41);
  EXPECT_NE(classes->GetRow(1, 2), nullptr);
  EXPECT_NE(classes->GetRow(1, 1), nullptr);  // the low byte of the key is 1 too
  EXPECT_EQ(classes->GetRow(3, 2), nullptr);
  // Class 1 exists, so it is the width alone that makes these answer null. Usable widths are 1, 2
  // and 4, the same three the layout reader accepts.
  for (const int badWidth : {0, 3, 8, -1}) EXPECT_EQ(classes->GetRow(1, badWidth), nullptr);
  IResTable* titles = Resources()->GetTable(47);
  EXPECT_EQ(titles->GetRowCount(), 3);
  // Three rows sit at the positions 0 to 2, so 3 is the first one past the end and answers null,
  // as a negative position does.
  EXPECT_NE(titles->GetRowAt(2), nullptr);
  EXPECT_EQ(titles->GetRowAt(3), nullptr);
  EXPECT_EQ(titles->GetRowAt(-1), nullptr);
}

// GetData gives the record of the item's type, shared knowledge about all books of that kind, as
// opposed to the extra data that belongs to one placed pet. The items are found by container and
// cell in the default world, so moving them in the data breaks this test.
TEST_F(DataSetTest, ItemTypeRecordCarriesTheFieldsOfTheBagItemReaders) {
  IItem* book = Items()->GetItem(1, 12);
  ASSERT_NE(book, nullptr);
  const auto* type = static_cast<const ItemTypeRecord*>(book->GetData());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(FieldText(type->name), "Book: Guard");
  EXPECT_EQ(type->itemClass, kItemClassSkillBook);
  EXPECT_EQ(LoadField<std::int32_t>(type, 0x267), 32000101);
  const auto* tonic = static_cast<const ItemTypeRecord*>(Items()->GetItem(1, 9)->GetData());
  EXPECT_EQ(tonic->itemClass, kItemClassSummonedPetItem);
  EXPECT_EQ(LoadField<std::uint16_t>(tonic, 0x23d), kItemSubtypeSummonedPetItem);
  // The field is signed: the same two bytes read as unsigned would give 65535 instead of -1.
  EXPECT_EQ(LoadField<std::int16_t>(tonic, 0x255), -1);
  EXPECT_EQ(LoadField<std::int16_t>(tonic, 0x257), 30);
}

// ---- Broken data files --------------------------------------------------------

// A copy of the default data files in a fresh folder, one of them with text
// appended.
class TempData {
 public:
  // mkdtemp writes the unique part over the six X characters, so the pattern must be a writable
  // array and not a string literal. Every object gets a folder of its own, and tests running side
  // by side do not disturb each other or the source data.
  TempData() {
    char pattern[] = "/tmp/hostworld-data-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_folder = made != nullptr ? made : "";
    for (int i = 0; i < host::world::kDataFileCount; ++i) {
      std::ifstream in(std::string(HOST_DATA_SOURCE) + "/" + host::world::kDataFiles[i]);
      // Copies the whole file through a string stream, so Write gets the text as one piece.
      std::stringstream text;
      text << in.rdbuf();
      Write(host::world::kDataFiles[i], text.str());
    }
  }
  // rmdir removes empty folders only, so the files have to go first. A file already taken away by
  // Remove makes std::remove fail, which does no harm here.
  ~TempData() {
    for (int i = 0; i < host::world::kDataFileCount; ++i)
      std::remove((m_folder + "/" + host::world::kDataFiles[i]).c_str());
    rmdir(m_folder.c_str());
  }
  // The added text runs after the default content of the same file, so it can use and change what
  // that content has set up, such as world.hero or the length of world.items. The leading newline
  // keeps it from joining the last default line.
  void Append(const std::string& file, const std::string& text) {
    std::ofstream(m_folder + "/" + file, std::ios::app) << "\n" << text << "\n";
  }
  void Remove(const std::string& file) { std::remove((m_folder + "/" + file).c_str()); }
  const std::string& Folder() const { return m_folder; }

 private:
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before a loader opens the file.
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(m_folder + "/" + file) << text;
  }
  std::string m_folder;
};

// The ground for the tests of broken files: an unchanged copy loads, so a refusal there comes from
// the appended text and not from the copying.
TEST(DataSetLoader, TheDefaultFilesLoad) {
  TempData data;
  host::world::DataSet set;
  std::string error;
  ASSERT_TRUE(host::world::LoadDataSet(data.Folder(), &set, &error)) << error;
  EXPECT_EQ(set.hero.id, 1001);
  EXPECT_EQ(set.hero.petBarCells, 3);
  EXPECT_FALSE(set.items.empty());
  EXPECT_EQ(set.itemTypes.at(5010011).stage, 1);
}

// frame_ms may be one number or a list. A list sets the frame count by its length, three here with
// no frames field given, and a duration of 0 is kept as it is.
TEST(DataSetLoader, ATemplatesFramesMayHaveTheirOwnDurations) {
  TempData data;
  data.Append("world.lua", "world.templates[700] = {name = 'blink', frame_ms = {40, 0, 90}}");
  host::world::DataSet set;
  std::string error;
  ASSERT_TRUE(host::world::LoadDataSet(data.Folder(), &set, &error)) << error;
  const host::world::TemplateDef& blink = set.templates.at(700);
  EXPECT_EQ(blink.frameCount, 3);
  EXPECT_EQ(blink.frameDurations, (std::vector<int>{40, 0, 90}));
  // With a single duration the list stays empty and frameMs holds the value for every frame, so
  // code that reads frameDurations has to expect it empty.
  EXPECT_TRUE(set.templates.at(501).frameDurations.empty());
  EXPECT_EQ(set.templates.at(501).frameMs, 120);
}

// One mistake: Lua text appended to the named default file, and what the loader must say about it.
struct BrokenData {
  const char* file;
  const char* text;
  const char* error;  // a part of the loader's message
};

class DataSetBroken : public ::testing::TestWithParam<BrokenData> {};

// Loading has to answer false and fill the error. Only a part of the message is compared, so its
// wording around that part may change.
TEST_P(DataSetBroken, IsRefusedWithAMessageThatNamesTheMistake) {
  TempData data;
  data.Append(GetParam().file, GetParam().text);
  host::world::DataSet set;
  std::string error;
  EXPECT_FALSE(host::world::LoadDataSet(data.Folder(), &set, &error));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
}

// Most entries sit right at a limit. 'Fourteen chars' is exactly as long as the 14-byte name
// field, so its closing NUL has no place; 13 characters would fit. A class_id of 40000 is above
// 32767, the most a signed 16-bit field holds. Number 45 already belongs to kx3_petdesc.bin. The
// field 'k' starts at byte 2 of a 4-byte row and has two bytes left. Three durations for two
// frames do not match.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, DataSetBroken,
    ::testing::Values(
        BrokenData{"tables.lua",
                   "tables['x.bin'] = {layout = 'pet_class', rows = {{class_id = 1, bogus = 2}}}",
                   "has no field 'bogus'"},
        BrokenData{"tables.lua",
                   "tables['x.bin'] = {layout = 'pet_kind', rows = {{name = 'Fourteen chars'}}}",
                   "leaves no room for its NUL"},
        BrokenData{"tables.lua",
                   "tables['x.bin'] = {layout = 'pet_class', rows = {{class_id = 40000}}}",
                   "out of range"},
        BrokenData{"tables.lua", "tables['x.bin'] = {layout = 'nothing', rows = {}}",
                   "no layout named 'nothing'"},
        BrokenData{"tables.lua", "tables['x.bin'] = {same = 'y.bin'}", "same names no table"},
        BrokenData{"tables.lua", "tables['x.bin'] = {number = 45, layout = 'plain'}",
                   "number 45 twice"},
        BrokenData{"tables.lua",
                   "tables['x.bin'] = {layout = 'pet_class', rows = {{class_id = 1.5}}}",
                   "integer expected"},
        BrokenData{"layouts.lua", "layouts.bad = {size = 4, key = 4, fields = {{'k', 2, 'i'}}}",
                   "reaches beyond the row"},
        BrokenData{"layouts.lua", "layouts.bad = {size = 4, key = 3, fields = {}}",
                   "key width is 1, 2 or 4"},
        BrokenData{"layouts.lua", "layouts.loop = {size = 8, fields = {{'self', 0, 'loop'}}}",
                   "contains itself"},
        BrokenData{"items.lua", "item_types[7] = {colour = 3}", "has no field 'colour'"},
        BrokenData{"world.lua", "world.weather = 'rain'", "unknown field 'weather'"},
        BrokenData{"world.lua", "world.actors[#world.actors + 1] = {name = 'nobody'}",
                   "an actor needs an id"},
        BrokenData{"world.lua",
                   "world.items[#world.items + 1] = {container = 1, cell = 30, type = 5010001, "
                   "record = 'short'}",
                   "179 bytes expected"},
        BrokenData{"world.lua", "world.templates[700] = {frames = 2, frame_ms = {40, 50, 60}}",
                   "one duration per frame"},
        BrokenData{"world.lua", "this is not Lua", "world.lua"}));

// The whole message of a mistake found in the read data: the entry and the
// field, with no word of the loader's own steps and no traceback.
TEST(DataSetLoader, AMistakeInTheDataIsToldInTheReadersWordsAlone) {
  TempData data;
  // Valid Lua that changes one field of the default hero, so the mistake appears only when the
  // values are read. A number is not turned into text here, although Lua itself would do so.
  data.Append("world.lua", "world.hero.name = 5");
  host::world::DataSet set;
  std::string error;
  EXPECT_FALSE(host::world::LoadDataSet(data.Folder(), &set, &error));
  EXPECT_EQ(error, "world.hero.name: text expected");
}

// Builds the whole world instead of calling LoadDataSet alone. The constructor does not throw on
// bad data: a caller learns of it from Loaded and LoadError.
TEST(DataSetLoader, AnItemPlacedWhereItCannotGoStopsTheWorld) {
  TempData data;
  data.Append("world.lua",
              "world.items[#world.items + 1] = {container = 99, cell = 0, type = 5010001}");
  // Each object takes references to those declared before it, so this order matters; the locals
  // end in reverse, the world first.
  host::CEventDispatcher dispatcher;
  host::CHostRecorder recorder;
  host::CHostKernel kernel(recorder);
  host::CRootRegistry registry(kernel, dispatcher, recorder);
  host::world::CHostWorld world(registry, recorder, data.Folder());
  EXPECT_FALSE(world.Loaded());
  EXPECT_THAT(world.LoadError(), HasSubstr("no container 99"));
}

TEST(DataSetLoader, AMissingFileIsNamed) {
  TempData data;
  data.Remove("items.lua");
  host::world::DataSet set;
  std::string error;
  EXPECT_FALSE(host::world::LoadDataSet(data.Folder(), &set, &error));
  EXPECT_THAT(error, HasSubstr("items.lua"));
}

// The check runs inside the data file itself. If one of the four names were reachable, the assert
// would raise an error and the load would answer false with its text.
TEST(DataSetLoader, DataFilesCannotReachTheSystem) {
  TempData data;
  data.Append("world.lua", "assert(io == nil and os == nil and dofile == nil and require == nil)");
  host::world::DataSet set;
  std::string error;
  EXPECT_TRUE(host::world::LoadDataSet(data.Folder(), &set, &error)) << error;
}

// Many hosts may share one data set read once; each still plays in a world of
// its own, and what one host changes reaches neither the data set nor the
// next host made from it.
TEST(SharedDataSet, EveryHostPlaysInItsOwnWorldFromTheSameData) {
  auto data = std::make_shared<host::world::DataSet>();
  std::string error;
  ASSERT_TRUE(host::world::LoadDataSet(host::world::DefaultDataFolder(), data.get(), &error))
      << error;
  // Noted before any host exists, to be compared after the first one has removed an item.
  const std::size_t placed = data->items.size();
  // False for a chunk that does not compile as well as for one that fails while running. Results
  // are dropped, so nothing piles up on the stack.
  const auto run = [](host::CModuleHost& host, const std::string& chunk) {
    lua_State* L = host.Lua().State();
    if (luaL_loadstring(L, chunk.c_str()) != 0) return false;
    return host.Lua().ProtectedCall(0, 0).ok;
  };
  // Services are looked up anew for the host passed in, so the two hosts below cannot be confused
  // through a kept pointer.
  const auto itemLogic = [](host::CModuleHost& host) {
    return worldtest::Service<IItemLogic>(host, kServiceKeyItemLogic);
  };
  const auto kinds = [](host::CModuleHost& host) {
    return worldtest::Service<IResourceMgr>(host, kServiceKeyResourceMgr)->GetTable(45);
  };

  // Answers a copy of the row's bytes, empty when there is no such row. The copy does not follow
  // later changes, which is what makes the comparisons before and after possible.
  const auto kindRow = [](host::CModuleHost& host, std::int64_t key) {
    const std::string* row = host.World().Tables().ByNumber(45)->FindRow(key);
    return row != nullptr ? *row : std::string();
  };

  host::CModuleHost first(data);
  ASSERT_TRUE(first.World().Loaded()) << first.World().LoadError();
  EXPECT_EQ(&first.World().Data(), data.get());  // shared, not copied
  // Nothing was read from a folder by this host, so it has none to name.
  EXPECT_TRUE(first.World().DataFolder().empty());
  const std::string wolfKind = kindRow(first, 21100002);
  ASSERT_FALSE(wolfKind.empty());
  const void* wolfKindBefore = kinds(first)->GetRow(21100002, 4);
  // Adds the Lua table host that the next chunks call. The second host runs no chunk and so goes
  // without it.
  host::InstallHostTable(first);
  // Three kinds of change: an item removed, a row dropped with false, and a row replaced by an
  // empty one. The checks below show that each took effect here, or finding the second host
  // unchanged would prove nothing.
  ASSERT_TRUE(run(first, "host.item{container = 1, cell = 0, remove = true}"));
  ASSERT_TRUE(run(first, "host.row(45, 21100001, false)"));
  ASSERT_TRUE(run(first, "host.row(45, 21100002, {})"));  // every field but the key zero
  ASSERT_EQ(itemLogic(first)->GetItem(1, 0), nullptr);
  ASSERT_EQ(kinds(first)->GetRow(21100001, 4), nullptr);
  ASSERT_NE(kindRow(first, 21100002), wolfKind);
  // A row read before the change keeps its bytes.
  EXPECT_EQ(std::memcmp(wolfKindBefore, wolfKind.data(), wolfKind.size()), 0);

  // Made after the changes and while the first host still lives, so both use the data set at the
  // same time.
  host::CModuleHost second(data);
  ASSERT_TRUE(second.World().Loaded()) << second.World().LoadError();
  EXPECT_NE(itemLogic(second)->GetItem(1, 0), nullptr);
  EXPECT_NE(kinds(second)->GetRow(21100001, 4), nullptr);
  EXPECT_EQ(kindRow(second, 21100002), wolfKind);
  // The data set is held by shared pointer, and the count of placed items shows that the removal
  // never reached it.
  EXPECT_EQ(second.World().SharedData(), data);
  EXPECT_EQ(data->items.size(), placed);
  // The first host still sees only its own changes.
  EXPECT_EQ(itemLogic(first)->GetItem(1, 0), nullptr);
  EXPECT_NE(kindRow(first, 21100002), wolfKind);
}

// The empty pointer is written with its full type to select the constructor that takes a data set
// and not the one that takes a folder. The services are registered all the same, and the hero is
// null instead of the lookup failing.
TEST(SharedDataSet, AWorldGivenNoDataSetSaysSo) {
  host::CEventDispatcher dispatcher;
  host::CHostRecorder recorder;
  host::CHostKernel kernel(recorder);
  host::CRootRegistry registry(kernel, dispatcher, recorder);
  host::world::CHostWorld world(registry, recorder, std::shared_ptr<const host::world::DataSet>());
  EXPECT_FALSE(world.Loaded());
  EXPECT_EQ(world.LoadError(), "no data set");
  EXPECT_EQ(ServiceFromModule<IActorMgr>(registry.FindModule(kServiceKeyActorMgr))->GetHero(),
            nullptr);
}

// The message must contain the folder that was tried. Modules may still look up their services in
// such a world, so these have to exist even with nothing in them.
TEST(DataSetLoader, AHostWithoutItsDataSaysWhy) {
  host::CEventDispatcher dispatcher;
  host::CHostRecorder recorder;
  host::CHostKernel kernel(recorder);
  host::CRootRegistry registry(kernel, dispatcher, recorder);
  host::world::CHostWorld world(registry, recorder, "/no/such/folder");
  EXPECT_FALSE(world.Loaded());
  EXPECT_THAT(world.LoadError(), HasSubstr("/no/such/folder"));
  // The services are there, empty.
  EXPECT_NE(registry.FindModule(kServiceKeyItemLogic), nullptr);
  EXPECT_EQ(ServiceFromModule<IActorMgr>(registry.FindModule(kServiceKeyActorMgr))->GetHero(),
            nullptr);
}

}  // namespace
