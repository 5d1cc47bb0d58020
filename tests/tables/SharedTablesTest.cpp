// The shared header tables: the UI event names by number, the resource-table
// names by number and the five text tables.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "ModuleWide.h"
#include "SharedTables.h"

namespace {

// FNV-1a over every name followed by a newline, in table order: a fingerprint
// of the whole list of 265 names, worked out from the list as published.
constexpr std::uint64_t kUIEventNamesFingerprint = 0xb86a7845b15bea3fULL;
// Counts the bytes of the names alone. The newline that the fingerprint takes in after each name
// is not part of this sum.
constexpr std::size_t kUIEventNamesTotalLength = 5096;

// Takes the running hash and returns the new one, so calls can be chained over several texts. The
// text must not be null; an empty one returns the hash unchanged, and the terminating NUL is never
// hashed.
std::uint64_t Fnv1a(std::uint64_t hash, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    // Where char is signed, a byte of 0x80 or more would be sign-extended without this cast and
    // would flip the upper 56 bits of the hash as well.
    hash ^= static_cast<unsigned char>(*c);
    // The product wraps modulo 2^64, as FNV-1a needs; the unsigned type makes that wrap well
    // defined.
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

TEST(UIEventTable, NumbersRunFrom47To311WithoutGap) {
  ASSERT_EQ(kUIEventCount, 265u);
  for (std::size_t i = 0; i < kUIEventCount; ++i)
    EXPECT_EQ(kUIEventTable[i].number, 47 + static_cast<int>(i)) << "record " << i;
  // 265 records put the last one at index 264, and 47 + 264 = 311.
  EXPECT_EQ(kUIEventTable[kUIEventCount - 1].number, 311);
  EXPECT_STREQ(kUIEventTable[kUIEventCount - 1].name, "OnOpenPetCheckLevelUp");
}

TEST(UIEventTable, NamesAreExactlyTheListedOnes) {
  // The standard 64-bit FNV-1a starting value; another start would give another fingerprint for
  // the same names.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  std::size_t length = 0;
  std::set<std::string> distinct;
  for (const UIEventRecord& record : kUIEventTable) {
    // Has to stop the test, because the hash, strlen and std::string below all read through the
    // pointer.
    ASSERT_NE(record.name, nullptr);
    // The newline keeps the borders between names in the hash: "ab", "c" and "a", "bc" would
    // otherwise give the same result. Since each step builds on the last, swapping two names
    // changes the hash too, which the length and the set would not notice.
    hash = Fnv1a(Fnv1a(hash, record.name), "\n");
    length += std::strlen(record.name);
    distinct.insert(record.name);
  }
  EXPECT_EQ(distinct.size(), kUIEventCount);
  EXPECT_EQ(length, kUIEventNamesTotalLength);
  EXPECT_EQ(hash, kUIEventNamesFingerprint);
}

TEST(UIEventTable, NameByNumber) {
  struct Row {
    int number;
    const char* name;
  };
  const Row rows[] = {
      // The five events that the module fires.
      {kUIEventPetActive, "OnPetActive"},
      {kUIEventShowWindow, "OnShowWindow"},
      {kUIEventCheckClosePPTips, "OnCheckClosePPTips"},
      {kUIEventShowPetAIAccelBar, "OnShowPetAIAccelBar"},
      {kUIEventCheckPetInfo, "OnCheckPetInfo"},
      // Both ends and a few with unusual spellings.
      {47, "OnUpdateValue"},
      {102, "OnOpenP2PTradeLockFlag_right_temp"},
      {237, "OnOpenFamliySkillLearnDlg"},
      {267, "OnSurvivorStatistisUpdate"},
      {311, "OnOpenPetCheckLevelUp"},
  };
  // EXPECT_STREQ accepts a null pointer, so a number without a name shows up as a failed row and
  // not as a crash.
  for (const Row& row : rows) EXPECT_STREQ(UIEventName(row.number), row.name) << row.number;
  // Checked while compiling: the build breaks if UIEventName stops being constexpr or 76 loses its
  // name.
  static_assert(UIEventName(76) != nullptr, "usable in constant expressions");
}

TEST(UIEventTable, NumbersOutsideTheTableHaveNoName) {
  // 46 and 312 lie just outside the range 47 to 311. The extreme values cover a lookup that
  // subtracts the first number, where INT_MIN - 47 would overflow an int.
  for (int number : {INT_MIN, -1, 0, 46, 312, INT_MAX}) EXPECT_EQ(UIEventName(number), nullptr);
}

TEST(ResourceNameTable, NumbersArePositionsAndNamesArePlain) {
  const ResourceNameRecord* table = ResourceNameTable();
  ASSERT_NE(table, nullptr);
  std::set<std::string> distinct;
  for (int i = 0; i < kResourceNameCount; ++i) {
    EXPECT_EQ(table[i].number, i);
    ASSERT_NE(table[i].name, nullptr) << i;
    const std::string name = table[i].name;
    // Stored texts are runs of punctuation; a plain file name ends in ".bin".
    EXPECT_GE(name.size(), 5u) << i;
    EXPECT_EQ(name.substr(name.size() - 4), ".bin") << i;
    // On two const char* values EXPECT_EQ compares addresses, so the lookup must return the
    // table's own pointer and not an equal text held elsewhere.
    EXPECT_EQ(ResourceTableName(i), table[i].name);
    distinct.insert(name);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kResourceNameCount));
}

TEST(ResourceNameTable, PlainNamesByNumber) {
  struct Row {
    int number;
    const char* name;
  };
  const Row rows[] = {
      {kResTablePetClass, "kx3_pet_class.bin"},
      {kResTablePetStar, "kx3_pet_star.bin"},
      {kResTablePet, "kx3_pet.bin"},
      {kResTablePetLevelGrowth, "kx3_pet_prof.bin"},
      {kResTablePetKind, "kx3_petdesc.bin"},
      {kResTablePetSkillTitle, "kx3_pet_skill_title.bin"},
      {kResTablePetGiftTitle, "kx3_pet_gift_title.bin"},
      {kResTablePetStrengthenTitle, "kx3_pet_strengthen_times_title.bin"},
      {kResTablePetStrengthen, "kx3_pet_strengthen_times.bin"},
      {kResTablePetFruit, "kx3_pet_fruit_times.bin"},
      {kResTableGuildFriendConf, "kx3_guildfriend_conf.bin"},
      {kResTableWorldCupDesc, "kx3_worldcupdesc.bin"},
      {kResTableWorldCupTeamDesc, "kx3_worldcupteamdesc.bin"},
  };
  for (const Row& row : rows) {
    EXPECT_STREQ(ResourceTableName(row.number), row.name) << row.number;
    // The plain names start at number 41, so 41 reads element 0 and 53 reads element 12. A row
    // with a number below 41 would index before the array.
    EXPECT_STREQ(ResourceTableName(row.number), kPlainResourceNames[row.number - 41]);
  }
  EXPECT_EQ(kResTableSkillRecords, 3);
}

TEST(ResourceNameTable, NumbersOutsideTheTableHaveNoName) {
  for (int number : {INT_MIN, -1, 54, INT_MAX}) EXPECT_EQ(ResourceTableName(number), nullptr);
}

TEST(ResourceNameTable, ScrambledNamesComeFromTheDecoderCache) {
  // The same pointer as the decoder gives: the table holds the cached text.
  EXPECT_EQ(ResourceTableName(0), TEXT(ResName00));
  EXPECT_EQ(ResourceTableName(kResTableSkillRecords), TEXT(ResName03));
  EXPECT_EQ(ResourceTableName(40), TEXT(ResName40));
}

TEST(SharedTextTables, SizesAndEntries) {
  struct Row {
    SharedTextTable table;
    int count;
  };
  const Row rows[] = {{SharedTextTable::kPetState, 5},
                      {SharedTextTable::kPetGrade, 5},
                      {SharedTextTable::kThird, 18},
                      {SharedTextTable::kFourth, 3},
                      {SharedTextTable::kFifth, 8}};
  for (const Row& row : rows) {
    const SharedTextTableView view = SharedTexts(row.table);
    // The loop below trusts view.count, so a wrong count ends the whole test here and the
    // remaining tables go unchecked.
    ASSERT_EQ(view.count, row.count);
    for (int i = 0; i < view.count; ++i) {
      ASSERT_NE(view.entries[i], nullptr);
      EXPECT_GT(std::strlen(view.entries[i]), 0u) << "entry " << i << " of " << row.count;
    }
  }
}

TEST(SharedTextTables, FifthTableHoldsThePlainColourCode) {
  const SharedTextTableView fifth = SharedTexts(SharedTextTable::kFifth);
  // Guards the fixed indexes below, which need at least five entries.
  ASSERT_EQ(fifth.count, 8);
  EXPECT_STREQ(fifth.entries[4], "/C42");
  EXPECT_EQ(fifth.entries[0], TEXT(SharedFifth0));
}

TEST(SharedTextTables, GradeOutsideOneToFiveReadsGradeOne) {
  const SharedTextTableView grades = SharedTexts(SharedTextTable::kPetGrade);
  // Grades count from 1 and entries from 0, so grade 3 must give entries[2].
  for (int grade = 1; grade <= 5; ++grade)
    EXPECT_EQ(PetGradeText(grade), grades.entries[grade - 1]);
  for (int grade : {INT_MIN, -1, 0, 6, 255, INT_MAX})
    EXPECT_EQ(PetGradeText(grade), grades.entries[0]) << grade;
  // The grade names are GBK texts of two characters.
  EXPECT_STREQ(PetGradeText(1), "\xC6\xD5\xCD\xA8");
}

TEST(SharedTextTables, StateTexts) {
  const SharedTextTableView states = SharedTexts(SharedTextTable::kPetState);
  for (int state = 0; state < 5; ++state) EXPECT_EQ(PetStateText(state), states.entries[state]);
  // Unlike the grades, states count from 0 and have no fallback entry: a state outside 0 to 4
  // gives an empty text. EXPECT_STREQ tells that from a null pointer, which would fail here.
  for (int state : {INT_MIN, -1, 5, INT_MAX}) EXPECT_STREQ(PetStateText(state), "");
}

}  // namespace
