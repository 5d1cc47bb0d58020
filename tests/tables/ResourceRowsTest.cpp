// The readers of the pet resource tables, over rows built byte by byte at the
// offsets of each row format (never through the row structs themselves).
// Packed row fields are compared as values (+row->field): the assertion
// macros take references, which a packed field cannot give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ModuleWide.h"
#include "PetResourceTables.h"
#include "RecordBytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A row of `size` zero bytes with fields written at their offsets.
class RowBuilder {
 public:
  // Bytes that no Put or Text call reaches stay 0, so a test names only the fields it cares about.
  explicit RowBuilder(std::size_t size) : m_bytes(size, 0) {}
  template <class T>
  RowBuilder& Put(std::size_t offset, T value) {
    // The width written is that of T. The callers therefore name T instead of leaving it to the
    // literal, which would make a two-byte field four bytes wide and overwrite its neighbour. The
    // offset plus that width must lie within the row, as nothing here checks it.
    StoreField(m_bytes.data(), offset, value);
    return *this;
  }
  RowBuilder& Text(std::size_t offset, const std::string& text) {
    // No NUL is copied. Shorter texts end at the zero fill behind them, and a text as long as its
    // field stays without an end, which some tests want.
    std::memcpy(m_bytes.data() + offset, text.data(), text.size());
    return *this;
  }
  Bytes Build() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

// A host table: rows in order, found by their leading key of the asked width.
// A row may be null (GetRowAt answers null for it), and a key may be made to
// answer some other row, as a table with a damaged index would.
class FakeTable final : public IResTable {
 public:
  void Add(Bytes row) { m_rows.push_back(std::move(row)); }
  // An empty vector stands for the null row. It still counts in GetRowCount, so a reader that
  // walks by index does meet it.
  void AddNullRow() { m_rows.emplace_back(); }
  // The row index must be that of a row already added when the key is asked for, since GetRow does
  // not check it.
  void Misroute(int key, std::size_t rowIndex) { m_misrouted[key] = rowIndex; }

  const void* GetRow(int key, int keyWidth) override {
    // Noted before the search, so a lookup that finds nothing counts too. GetRowAt leaves these
    // fields alone, which lets a test tell a search by key from a walk by index.
    ++rowLookups;
    lastKey = key;
    lastKeyWidth = keyWidth;
    const auto misrouted = m_misrouted.find(key);
    // A misrouted key wins even over a row that really has that key.
    if (misrouted != m_misrouted.end()) return m_rows[misrouted->second].data();
    for (const Bytes& row : m_rows) {
      // The size is checked first so that the key is not read past the end of a short row; null
      // rows drop out here as well. With equal keys the first row wins.
      if (row.size() >= static_cast<std::size_t>(keyWidth) && LeadingKey(row, keyWidth) == key)
        return row.data();
    }
    return nullptr;
  }
  const void* GetRowAt(int index) override {
    // The range is checked before the row is touched, as the last condition indexes the vector.
    if (index < 0 || index >= GetRowCount() || m_rows[index].empty()) return nullptr;
    return m_rows[index].data();
  }
  int GetRowCount() override { return static_cast<int>(m_rows.size()); }

  int rowLookups = 0;
  int lastKey = 0;
  int lastKeyWidth = 0;

 private:
  static int LeadingKey(const Bytes& row, int width) {
    // Keys are read as signed numbers, so a one-byte key of 0xFF would match -1 and not 255.
    switch (width) {
      case 1:
        return LoadField<std::int8_t>(row.data(), 0);
      case 2:
        return LoadField<std::int16_t>(row.data(), 0);
      default:
        return LoadField<std::int32_t>(row.data(), 0);
    }
  }
  std::vector<Bytes> m_rows;
  std::map<int, std::size_t> m_misrouted;
};

// ---------------------------------------------------------------------------
// Opening tables.

class FakeResourceMgr final : public IResourceMgr {
 public:
  IResTable* GetTable(int number) override {
    asked.push_back(number);
    // Other numbers get null, as from a manager that lacks the table, but they are still noted in
    // asked.
    return number == kResTablePetKind ? &table : nullptr;
  }
  FakeTable table;
  std::vector<int> asked;
};

// Hands out the same table for whatever name, so a wrong name shows only in asked, which the test
// has to check.
class FakeRecordLoader final : public IRecordLoader {
 public:
  IResTable* GetTable(const char* name) override {
    // A std::string must not be made from a null pointer, so null is noted as a text.
    asked.push_back(name != nullptr ? name : "(null)");
    return &table;
  }
  FakeTable table;
  std::vector<std::string> asked;
};

TEST(OpenTables, ResourceTablesByNumber) {
  FakeResourceMgr resources;
  EXPECT_EQ(OpenPetResourceTable(&resources, kResTablePetKind), &resources.table);
  EXPECT_EQ(OpenPetResourceTable(&resources, kResTablePetStar), nullptr);
  // The kind table is 45 and the star table 42, noted in the order of the calls.
  EXPECT_EQ(resources.asked, (std::vector<int>{45, 42}));
  EXPECT_EQ(OpenPetResourceTable(nullptr, kResTablePetKind), nullptr);
}

TEST(OpenTables, SkillRecordTableByTheNameOfPetFile15) {
  FakeRecordLoader loader;
  EXPECT_EQ(OpenSkillRecordTable(&loader), &loader.table);
  ASSERT_EQ(loader.asked.size(), 1u);
  EXPECT_EQ(loader.asked[0], "ResBin\\vex\\kx3_pet_skill.bin");
  EXPECT_EQ(loader.asked[0].size(), 28u);
  EXPECT_EQ(OpenSkillRecordTable(nullptr), nullptr);
}

// ---------------------------------------------------------------------------
// Table 45, kind rows, and table 41, class rows.

Bytes KindRow(std::int32_t typeId, std::int16_t classId) {
  // The last field starts at 0x256 and takes four bytes, which gives the size 0x25a. The four
  // species values lie in another order than their numbers suggest, with 103 and 104 before 101
  // and 102, so a reader that mixes up two of them gets a wrong number.
  return RowBuilder(0x25a)
      .Put<std::int32_t>(0x000, typeId)
      .Text(0x004, "Ember Fox")
      .Put<std::int32_t>(0x012, 70311)
      .Put<std::int16_t>(0x234, classId)
      .Put<std::int16_t>(0x236, 25)
      .Put<std::int16_t>(0x23a, 103)
      .Put<std::int16_t>(0x23c, 104)
      .Put<std::int16_t>(0x23e, 101)
      .Put<std::int16_t>(0x240, 102)
      .Put<std::int32_t>(0x24a, 30000011)
      .Put<std::int32_t>(0x24e, 30000012)
      .Put<std::int32_t>(0x252, 30000013)
      .Put<std::int32_t>(0x256, 30000001)
      .Build();
}

TEST(KindRows, FieldsAtTheirOffsets) {
  FakeTable kinds;
  kinds.Add(KindRow(5001, 7));
  kinds.Add(KindRow(5002, 8));
  // The second row is asked for, so a reader that simply took the first one would fail.
  const PetKindRow* kind = FindPetKindRow(&kinds, 5002);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kinds.lastKeyWidth, 4);
  EXPECT_EQ(+kind->itemTypeId, 5002);
  EXPECT_EQ(PetKindName(kind), "Ember Fox");
  EXPECT_EQ(+kind->templateId, 70311);
  EXPECT_EQ(+kind->classId, 8);
  EXPECT_EQ(+kind->requiredHeroLevel, 25);
  EXPECT_EQ(+kind->speciesLifeForce, 101);
  EXPECT_EQ(+kind->speciesSpirit, 102);
  EXPECT_EQ(+kind->speciesStrength, 103);
  EXPECT_EQ(+kind->speciesWisdom, 104);
  EXPECT_EQ(+kind->bandSkillBelow40, 30000011);
  EXPECT_EQ(+kind->bandSkill40To69, 30000012);
  EXPECT_EQ(+kind->bandSkillFrom70, 30000013);
  EXPECT_EQ(+kind->basicAttackSkill, 30000001);
}

TEST(KindRows, NameWithoutNulStaysInItsField) {
  FakeTable kinds;
  Bytes row = KindRow(5001, 7);
  // The name runs from 0x004 to the template number at 0x012, which is 14 bytes. The number 70311
  // begins with the nonzero bytes A7 12 01, so reading on past the field would make the name
  // longer and fail the comparison.
  std::memset(row.data() + 0x004, 'N', 14);  // fills the field up to the template number
  kinds.Add(row);
  EXPECT_EQ(PetKindName(FindPetKindRow(&kinds, 5001)), std::string(14, 'N'));
}

TEST(KindRows, ClassRowOfAKind) {
  FakeTable kinds;
  kinds.Add(KindRow(5001, 7));
  FakeTable classes;
  // The key takes two bytes, so the four-byte growth starts at offset 2, where it is not aligned.
  // Class 6 comes first to show that the row is chosen by its key.
  classes.Add(RowBuilder(6).Put<std::int16_t>(0, 6).Put<std::int32_t>(2, 40).Build());
  classes.Add(RowBuilder(6).Put<std::int16_t>(0, 7).Put<std::int32_t>(2, 50).Build());
  const PetClassRow* row = FindClassRowOfKind(&classes, FindPetKindRow(&kinds, 5001));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(classes.lastKey, 7);
  EXPECT_EQ(classes.lastKeyWidth, 2);
  EXPECT_EQ(+row->growth, 50);
}

TEST(KindRows, MissingTableRowOrKindGiveNoRow) {
  FakeTable kinds;
  kinds.Add(KindRow(5001, 7));
  FakeTable classes;  // holds no class 7
  EXPECT_EQ(FindPetKindRow(nullptr, 5001), nullptr);
  EXPECT_EQ(FindPetKindRow(&kinds, 5009), nullptr);
  EXPECT_EQ(FindClassRowOfKind(&classes, FindPetKindRow(&kinds, 5001)), nullptr);
  EXPECT_EQ(FindClassRowOfKind(&classes, nullptr), nullptr);
  // Only the kind with class 7 caused a lookup; for the null kind the reader returned before it
  // asked the table.
  EXPECT_EQ(classes.rowLookups, 1);
  EXPECT_EQ(FindPetClassRow(nullptr, 7), nullptr);
  EXPECT_EQ(PetKindName(nullptr), "");
}

// ---------------------------------------------------------------------------
// Table 42, the aptitude scale.

Bytes StarRow(std::int32_t value) {
  // All rows carry the key 1, so a lookup by key could reach only the first. The largest value can
  // be found only by going through the rows by index.
  return RowBuilder(6).Put<std::int16_t>(0, 1).Put<std::int32_t>(2, value).Build();
}

TEST(AptitudeScale, LargestValueOfAtLeast1200) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> values;  // 0 stands for a null row
    std::int16_t scale;
  };
  // The scale never falls below 1200: of 300, 1199 and 800 none reaches it, so 1200 is the answer.
  // The value 40000 wins the comparison at full width and is narrowed only afterwards, to 40000 -
  // 65536 = -25536; narrowed before, it would lose against 1200.
  const Case cases[] = {
      {"all below 1,200", {300, 1199, 800}, 1200},
      {"no rows", {}, 1200},
      {"the largest wins", {1300, 1500, 1250}, 1500},
      {"exactly 1,200", {1200}, 1200},
      {"null rows skipped", {0, 1600, 0}, 1600},
      {"taken as 16 bits", {40000}, static_cast<std::int16_t>(40000)},
  };
  for (const Case& c : cases) {
    FakeTable stars;
    for (std::int32_t value : c.values) {
      if (value == 0)
        stars.AddNullRow();
      else
        stars.Add(StarRow(value));
    }
    EXPECT_EQ(PetAptitudeScale(&stars), c.scale) << c.what;
  }
  EXPECT_EQ(PetAptitudeScale(nullptr), 1200);
}

// ---------------------------------------------------------------------------
// Table 44, the level-growth record.

TEST(LevelRows, RowOfLevelLStartsAtOnePlus62TimesLMinusOne) {
  // One leading byte and 100 level rows of 62 bytes make 6201.
  RowBuilder record(6201);
  // Each row stores ten times its level, so the number found shows which row was read. Level 50
  // starts at 1 + 49 * 62 = 3039 and holds 500.
  for (int level = 1; level <= 100; ++level)
    record.Put<std::int16_t>(1 + (level - 1) * 62, static_cast<std::int16_t>(level * 10));
  FakeTable growth;
  growth.Add(record.Build());
  for (int level : {1, 2, 50, 100}) {
    const LevelGrowthRow* row = FindPetLevelRow(&growth, level);
    ASSERT_NE(row, nullptr) << level;
    EXPECT_EQ(+row->level, level * 10) << level;
    // The whole record is one row, found by its leading byte, which the builder left at 0. The
    // level is never used as a key.
    EXPECT_EQ(growth.lastKey, 0);
    EXPECT_EQ(growth.lastKeyWidth, 1);
  }
}

TEST(LevelRows, NoRowOutsideOneToHundredOrWithoutRecord) {
  FakeTable growth;
  growth.Add(RowBuilder(6201).Build());
  for (int level : {-1, 0, 101}) EXPECT_EQ(FindPetLevelRow(&growth, level), nullptr) << level;
  // The level is checked before the table is asked, so a level out of range costs no lookup.
  EXPECT_EQ(growth.rowLookups, 0);
  FakeTable empty;
  EXPECT_EQ(FindPetLevelRow(&empty, 1), nullptr);
  EXPECT_EQ(FindPetLevelRow(nullptr, 1), nullptr);
}

// ---------------------------------------------------------------------------
// Tables 46, 47 and 48: titles.

Bytes CountTitleRow(std::int32_t count, const std::string& title) {
  // The row ends with the title's room, so no byte lies behind a title that fills it.
  return RowBuilder(4 + kPetTitleRoom).Put<std::int32_t>(0, count).Text(4, title).Build();
}

Bytes GiftTitleRow(std::int32_t minimum, std::int32_t maximum, const std::string& title) {
  return RowBuilder(8 + kPetTitleRoom)
      .Put<std::int32_t>(0, minimum)
      .Put<std::int32_t>(4, maximum)
      .Text(8, title)
      .Build();
}

TEST(TitleRows, CountTitlesByKey) {
  FakeTable skillTitles;
  skillTitles.Add(CountTitleRow(1, "Adept"));
  skillTitles.Add(CountTitleRow(2, "Master"));
  EXPECT_EQ(TitleText(FindSkillTitleRow(&skillTitles, 2)), "Master");
  EXPECT_EQ(skillTitles.lastKeyWidth, 4);
  EXPECT_EQ(FindSkillTitleRow(&skillTitles, 3), nullptr);

  FakeTable strengthenTitles;
  strengthenTitles.Add(CountTitleRow(0, ""));  // a row with an empty title is still a row
  strengthenTitles.Add(CountTitleRow(4, "+4"));
  ASSERT_NE(FindStrengthenTitleRow(&strengthenTitles, 0), nullptr);
  EXPECT_EQ(TitleText(FindStrengthenTitleRow(&strengthenTitles, 0)), "");
  EXPECT_EQ(TitleText(FindStrengthenTitleRow(&strengthenTitles, 4)), "+4");
  EXPECT_EQ(FindStrengthenTitleRow(nullptr, 4), nullptr);
  // The cast says which kind of title row is meant, as TitleText also takes gift title rows and a
  // bare null fits neither more than the other.
  EXPECT_EQ(TitleText(static_cast<const PetCountTitleRow*>(nullptr)), "");
}

TEST(TitleRows, TitleWithoutNulStaysInItsRoom) {
  FakeTable titles;
  // The title takes up the whole room and the row ends there. The reader has to stop by the room's
  // size, as there is no NUL to stop it and no row left to read.
  titles.Add(CountTitleRow(1, std::string(kPetTitleRoom, 'T')));
  EXPECT_EQ(TitleText(FindSkillTitleRow(&titles, 1)).size(), kPetTitleRoom);
}

TEST(TitleRows, GiftTitleRangeIsMinimumInclusiveMaximumExclusive) {
  FakeTable gifts;
  gifts.Add(GiftTitleRow(0, 1000, "plain"));
  // A null row between two others has to be skipped; if it ended the search, the sum 1000 would
  // find nothing.
  gifts.AddNullRow();
  gifts.Add(GiftTitleRow(1000, 2000, "gifted"));
  gifts.Add(GiftTitleRow(1500, 3000, "overlap"));  // later rows lose to earlier ones
  struct Case {
    int sum;
    const char* title;  // null: no row
  };
  // A sum of 1700 lies in both 1000 to 2000 and 1500 to 3000 and gets the earlier row, "gifted".
  // At 2000 that row no longer fits, so "overlap" answers, and 3000 is past the end of both.
  const Case cases[] = {{-1, nullptr},    {0, "plain"},      {999, "plain"},    {1000, "gifted"},
                        {1700, "gifted"}, {2000, "overlap"}, {2999, "overlap"}, {3000, nullptr}};
  for (const Case& c : cases) {
    const PetGiftTitleRow* row = FindGiftTitleRow(&gifts, c.sum);
    if (c.title == nullptr) {
      EXPECT_EQ(row, nullptr) << c.sum;
    } else {
      ASSERT_NE(row, nullptr) << c.sum;
      EXPECT_EQ(TitleText(row), c.title) << c.sum;
    }
  }
  EXPECT_EQ(gifts.rowLookups, 0);  // searched, never keyed
  EXPECT_EQ(FindGiftTitleRow(nullptr, 0), nullptr);
}

// ---------------------------------------------------------------------------
// Tables 49 and 50: the readers check the row's key.

TEST(CountRows, StrengthenAndFruitRowsByCount) {
  // The rows for 0 to 9 hold 100 and 200 plus their count, so the row of 3 must give 103 and 203,
  // and neither a neighbouring row nor a swap of the two values can pass.
  FakeTable strengthen;
  for (std::int32_t count = 0; count <= 9; ++count)
    strengthen.Add(RowBuilder(12)
                       .Put<std::int32_t>(0, count)
                       .Put<std::int32_t>(4, 100 + count)
                       .Put<std::int32_t>(8, 200 + count)
                       .Build());
  const PetStrengthenRow* row = FindStrengthenRow(&strengthen, 3);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(+row->value, 103);
  EXPECT_EQ(+row->secondValue, 203);
  EXPECT_EQ(FindStrengthenRow(&strengthen, 10), nullptr);

  FakeTable fruit;
  fruit.Add(RowBuilder(8).Put<std::int32_t>(0, 2).Put<std::int32_t>(4, 35).Build());
  ASSERT_NE(FindFruitRow(&fruit, 2), nullptr);
  EXPECT_EQ(+FindFruitRow(&fruit, 2)->value, 35);
  EXPECT_EQ(fruit.lastKeyWidth, 4);
  EXPECT_EQ(FindFruitRow(&fruit, 1), nullptr);
  EXPECT_EQ(FindFruitRow(nullptr, 2), nullptr);
  EXPECT_EQ(FindStrengthenRow(nullptr, 2), nullptr);
}

TEST(CountRows, RowWithAnotherKeyIsNoRow) {
  FakeTable strengthen;
  strengthen.Add(RowBuilder(12).Put<std::int32_t>(0, 5).Put<std::int32_t>(4, 55).Build());
  strengthen.Misroute(6, 0);  // asking for 6 hands out the row of 5
  // The table does hand out a row here, but its key is 5. The reader compares it with the count
  // asked for and answers null, so a damaged index cannot pass off wrong values.
  EXPECT_EQ(FindStrengthenRow(&strengthen, 6), nullptr);
  // The same row is still found under its own key, so it was the key that made the reader turn it
  // down.
  ASSERT_NE(FindStrengthenRow(&strengthen, 5), nullptr);

  FakeTable fruit;
  fruit.Add(RowBuilder(8).Put<std::int32_t>(0, 1).Build());
  fruit.Misroute(4, 0);
  EXPECT_EQ(FindFruitRow(&fruit, 4), nullptr);
}

// ---------------------------------------------------------------------------
// Table 3 and the skill-record table.

struct SkillFields {
  // Any nonzero value marks a bar skill, negative ones included.
  std::int16_t barSkill;
  std::int16_t castRange;
  // Matters only together with a range: a skill needs a target if castRange is above 0 and this is
  // 0 or less.
  std::int16_t targetMark;
  // Only 3 stands for a skill that the pet casts by itself; 2 does not.
  std::uint8_t castMode;
  // Kinds 1 and 2 are offensive only with an effectValue above 0, kind 9 even with the value 0,
  // and kind 3 not even with 50.
  std::uint8_t effectKind;
  std::int16_t effectValue;
  // Compared with 1 exactly, unlike barSkill: a mark of 2 is not a support skill.
  std::uint8_t supportMark;
};

Bytes SkillRow(std::int32_t id, const SkillFields& f) {
  // The support mark at 0x17a is the last byte, which gives the size 0x17b. Some fields lie at odd
  // offsets, such as the target mark at 0x145, so they can be written only byte by byte.
  return RowBuilder(0x17b)
      .Put<std::int32_t>(0x000, id)
      .Text(0x004, "Flame Bite")
      .Put<std::int8_t>(0x02c, 2)
      .Put<std::int16_t>(0x138, f.barSkill)
      .Put<std::int16_t>(0x13e, f.castRange)
      .Put<std::int16_t>(0x145, f.targetMark)
      .Put<std::uint8_t>(0x15c, f.castMode)
      .Put<std::uint8_t>(0x15d, f.effectKind)
      .Put<std::int16_t>(0x160, f.effectValue)
      .Put<std::uint8_t>(0x17a, f.supportMark)
      .Build();
}

TEST(SkillRecords, FieldsAtTheirOffsets) {
  FakeTable skills;
  skills.Add(SkillRow(30000101, {1, 120, 0, 3, 2, 40, 1}));
  const SkillRecord* skill = FindSkillRecord(&skills, 30000101);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skills.lastKeyWidth, 4);
  EXPECT_EQ(SkillRecordName(skill), "Flame Bite");
  EXPECT_EQ(+skill->skillType, 2);
  EXPECT_EQ(+skill->castRange, 120);
  EXPECT_EQ(+skill->effectValue, 40);
  EXPECT_EQ(FindSkillRecord(&skills, 30000102), nullptr);
  EXPECT_EQ(FindSkillRecord(nullptr, 30000101), nullptr);
}

TEST(SkillRecords, Marks) {
  struct Case {
    const char* what;
    SkillFields fields;
    bool bar, autoCast, offensive, support, needsTarget;
  };
  // Each row marks one thing and expects at most one answer to be true, so a reader that looks at
  // the wrong field fails in two columns. The pairs around a limit matter most: kind 2 with the
  // values 1 and 0, and a range of 150 with the marks 0 and 1.
  const Case cases[] = {
      {"nothing marked", {0, 0, 0, 0, 0, 0, 0}, false, false, false, false, false},
      {"bar skill", {1, 0, 0, 0, 0, 0, 0}, true, false, false, false, false},
      {"bar skill, negative mark", {-1, 0, 0, 0, 0, 0, 0}, true, false, false, false, false},
      {"cast by the pet", {0, 0, 0, 3, 0, 0, 0}, false, true, false, false, false},
      {"cast mode 2", {0, 0, 0, 2, 0, 0, 0}, false, false, false, false, false},
      {"kind 1, positive value", {0, 0, 0, 0, 1, 5, 0}, false, false, true, false, false},
      {"kind 2, positive value", {0, 0, 0, 0, 2, 1, 0}, false, false, true, false, false},
      {"kind 2, value 0", {0, 0, 0, 0, 2, 0, 0}, false, false, false, false, false},
      {"kind 1, negative value", {0, 0, 0, 0, 1, -3, 0}, false, false, false, false, false},
      {"kind 9", {0, 0, 0, 0, 9, 0, 0}, false, false, true, false, false},
      {"kind 3", {0, 0, 0, 0, 3, 50, 0}, false, false, false, false, false},
      {"support", {0, 0, 0, 0, 0, 0, 1}, false, false, false, true, false},
      {"support mark 2", {0, 0, 0, 0, 0, 0, 2}, false, false, false, false, false},
      {"ranged, mark 0", {0, 150, 0, 0, 0, 0, 0}, false, false, false, false, true},
      {"ranged, mark -2", {0, 150, -2, 0, 0, 0, 0}, false, false, false, false, true},
      {"ranged, mark 1", {0, 150, 1, 0, 0, 0, 0}, false, false, false, false, false},
      {"no range, mark 0", {0, 0, 0, 0, 0, 0, 0}, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // A new table for each case, because all the rows use the id 1 and the first one would
    // otherwise always be found.
    FakeTable skills;
    skills.Add(SkillRow(1, c.fields));
    const SkillRecord* skill = FindSkillRecord(&skills, 1);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(IsBarSkillRecord(skill), c.bar) << c.what;
    EXPECT_EQ(IsAutoCastSkillRecord(skill), c.autoCast) << c.what;
    EXPECT_EQ(IsOffensiveSkillRecord(skill), c.offensive) << c.what;
    EXPECT_EQ(IsSupportSkillRecord(skill), c.support) << c.what;
    EXPECT_EQ(SkillRecordNeedsTarget(skill), c.needsTarget) << c.what;
  }
  EXPECT_FALSE(IsBarSkillRecord(nullptr));
  EXPECT_FALSE(IsAutoCastSkillRecord(nullptr));
  EXPECT_FALSE(IsOffensiveSkillRecord(nullptr));
  EXPECT_FALSE(IsSupportSkillRecord(nullptr));
  EXPECT_FALSE(SkillRecordNeedsTarget(nullptr));
  EXPECT_EQ(SkillRecordName(nullptr), "");
}

TEST(SkillRecords, NameWithoutNulStaysInItsField) {
  FakeTable skills;
  Bytes row = SkillRow(7, {});
  // The name field is 40 bytes, from 0x004 to 0x02c, where the skill type 2 follows. That byte is
  // not zero, so it would be added to the name if the reader went on.
  std::memset(row.data() + 0x004, 'S', 40);  // up to the skill type byte
  skills.Add(row);
  EXPECT_EQ(SkillRecordName(FindSkillRecord(&skills, 7)), std::string(40, 'S'));
}

// ---------------------------------------------------------------------------
// The item-use logic's strengthen and aptitude-draw tables.

Bytes StageRow(std::int16_t stage, std::int32_t value, std::int32_t second, std::int32_t cost) {
  // The stage key takes two bytes and the value starts at 0x04; the bytes between them and those
  // at 0x0c stay 0.
  return RowBuilder(0x14)
      .Put<std::int16_t>(0x00, stage)
      .Put<std::int32_t>(0x04, value)
      .Put<std::int32_t>(0x08, second)
      .Put<std::int32_t>(0x10, cost)
      .Build();
}

TEST(StrengthenStages, ValuesOfStageAndNextStage) {
  FakeTable stages;
  stages.Add(StageRow(0, 0, 9000, 100));
  stages.Add(StageRow(1, 50, 8000, 200));
  stages.Add(StageRow(2, 120, 6000, 400));
  struct Case {
    int stage;
    StrengthenStageValues expected;
  };
  // The first number comes from the stage's own row and the other three from the row after it:
  // stage 1 gives 50 from its own row, then 120, 6000 and 400 from stage 2. The two lookups are
  // independent, so stage -1 has no row of its own but still gets 9000 and 100 from stage 0.
  const Case cases[] = {
      {0, {0, 50, 8000, 200}}, {1, {50, 120, 6000, 400}},
      {2, {120, 0, 0, -1}},  // no stage 3: the cost is unknown
      {5, {0, 0, 0, -1}},      {-1, {0, 0, 9000, 100}},
  };
  for (const Case& c : cases) {
    const StrengthenStageValues got = ReadStrengthenStages(&stages, c.stage);
    EXPECT_EQ(got.valueNow, c.expected.valueNow) << c.stage;
    EXPECT_EQ(got.valueNext, c.expected.valueNext) << c.stage;
    EXPECT_EQ(got.secondValueNext, c.expected.secondValueNext) << c.stage;
    EXPECT_EQ(got.costNext, c.expected.costNext) << c.stage;
  }
  EXPECT_EQ(stages.lastKeyWidth, 2);
  const StrengthenStageValues none = ReadStrengthenStages(nullptr, 0);
  EXPECT_EQ(none.valueNow, 0);
  // Without a table the cost is -1 as well, which keeps an unknown cost apart from a cost of 0.
  EXPECT_EQ(none.costNext, -1);
}

TEST(AptitudeDraws, RangeIsMinimumExclusiveMaximumInclusive) {
  FakeTable draws;
  // The maximum lies before the minimum in the row, and the parameters follow that order.
  auto drawRow = [](std::int32_t maximum, std::int32_t minimum, std::int32_t factor) {
    return RowBuilder(0x0e)
        .Put<std::int32_t>(0x02, maximum)
        .Put<std::int32_t>(0x06, minimum)
        .Put<std::int32_t>(0x0a, factor)
        .Build();
  };
  draws.Add(drawRow(100, 0, 11));
  draws.AddNullRow();
  draws.Add(drawRow(200, 100, 22));
  struct Case {
    int x;
    std::int32_t factor;  // 0: no row
  };
  // The ends are the other way round from the gift titles: 0 is outside the first row, 100 still
  // belongs to it, and 101 is the first number of the second. The null row between the two is
  // skipped.
  const Case cases[] = {{0, 0}, {1, 11}, {100, 11}, {101, 22}, {200, 22}, {201, 0}};
  for (const Case& c : cases) {
    const PetAptitudeDrawRow* row = FindAptitudeDrawRow(&draws, c.x);
    if (c.factor == 0) {
      EXPECT_EQ(row, nullptr) << c.x;
    } else {
      ASSERT_NE(row, nullptr) << c.x;
      EXPECT_EQ(+row->factor, c.factor) << c.x;
    }
  }
  EXPECT_EQ(FindAptitudeDrawRow(nullptr, 50), nullptr);
}

}  // namespace
