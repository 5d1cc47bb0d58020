// The text tables and the resource-name table of SharedTables.h: one copy for
// the whole library, built while the library loads (every stored text is
// unscrambled then), in the order text tables, resource-name table.
#include "SharedTables.h"

#include <array>

#include "ModuleWide.h"

namespace {

constexpr int kPetStateCount = 5;
constexpr int kPetGradeCount = 5;
// Each count must match the number of initialisers given in BuildTextTables. With a count too
// large the array still compiles and its last entries are null pointers; with one too small the
// assignment does not compile.
constexpr int kThirdCount = 18;
constexpr int kFourthCount = 3;
constexpr int kFifthCount = 8;
constexpr int kScrambledResourceNames = kFirstPlainResourceName;  // names 0 to 40

// The one plain entry of the text tables.
constexpr char kFifthPlainEntry[] = "/C42";

// Holds pointers, not copies: decoded texts live in the decoder's cache, plain ones are literals.
// Copying a set is therefore cheap and leaves every text where it was.
struct SharedTableSet {
  std::array<const char*, kPetStateCount> petState;
  std::array<const char*, kPetGradeCount> petGrade;
  std::array<const char*, kThirdCount> third;
  std::array<const char*, kFourthCount> fourth;
  std::array<const char*, kFifthCount> fifth;
  std::array<ResourceNameRecord, kResourceNameCount> resourceNames;
};

void BuildTextTables(SharedTableSet& set) {
  set.petState = {TEXT(SharedPetState0), TEXT(SharedPetState1), TEXT(SharedPetState2),
                  TEXT(SharedPetState3), TEXT(SharedPetState4)};
  // Grades count from 1 but the array from 0, so grade 1 sits at index 0; PetGradeText subtracts
  // the one.
  set.petGrade = {TEXT(SharedPetGrade1), TEXT(SharedPetGrade2), TEXT(SharedPetGrade3),
                  TEXT(SharedPetGrade4), TEXT(SharedPetGrade5)};
  set.third = {TEXT(SharedThird00), TEXT(SharedThird01), TEXT(SharedThird02), TEXT(SharedThird03),
               TEXT(SharedThird04), TEXT(SharedThird05), TEXT(SharedThird06), TEXT(SharedThird07),
               TEXT(SharedThird08), TEXT(SharedThird09), TEXT(SharedThird10), TEXT(SharedThird11),
               TEXT(SharedThird12), TEXT(SharedThird13), TEXT(SharedThird14), TEXT(SharedThird15),
               TEXT(SharedThird16), TEXT(SharedThird17)};
  set.fourth = {TEXT(SharedFourth0), TEXT(SharedFourth1), TEXT(SharedFourth2)};
  // The plain entry has to stay at index 4, between the decoded ones, because callers reach these
  // texts by position.
  set.fifth = {TEXT(SharedFifth0), TEXT(SharedFifth1), TEXT(SharedFifth2), TEXT(SharedFifth3),
               kFifthPlainEntry,   TEXT(SharedFifth5), TEXT(SharedFifth6), TEXT(SharedFifth7)};
}

void BuildResourceNames(SharedTableSet& set) {
  const std::array<const char*, kScrambledResourceNames> scrambled = {
      TEXT(ResName00), TEXT(ResName01), TEXT(ResName02), TEXT(ResName03), TEXT(ResName04),
      TEXT(ResName05), TEXT(ResName06), TEXT(ResName07), TEXT(ResName08), TEXT(ResName09),
      TEXT(ResName10), TEXT(ResName11), TEXT(ResName12), TEXT(ResName13), TEXT(ResName14),
      TEXT(ResName15), TEXT(ResName16), TEXT(ResName17), TEXT(ResName18), TEXT(ResName19),
      TEXT(ResName20), TEXT(ResName21), TEXT(ResName22), TEXT(ResName23), TEXT(ResName24),
      TEXT(ResName25), TEXT(ResName26), TEXT(ResName27), TEXT(ResName28), TEXT(ResName29),
      TEXT(ResName30), TEXT(ResName31), TEXT(ResName32), TEXT(ResName33), TEXT(ResName34),
      TEXT(ResName35), TEXT(ResName36), TEXT(ResName37), TEXT(ResName38), TEXT(ResName39),
      TEXT(ResName40)};
  // The table joins two sources under one numbering. Number 40 takes scrambled[40], the last
  // decoded name; number 41 takes kPlainResourceNames[41 - 41], the first plain one.
  for (int number = 0; number < kResourceNameCount; ++number) {
    const char* name = number < kScrambledResourceNames
                           ? scrambled[number]
                           : kPlainResourceNames[number - kFirstPlainResourceName];
    // A record's number equals its index, which lets ResourceTableName index directly instead of
    // searching.
    set.resourceNames[number] = {number, name};
  }
}

// Built on first use; the object below makes that first use happen at load,
// before any other thread of the process can hold the decoder's lock.
const SharedTableSet& Tables() {
  // The lambda runs once and its result is kept until unload. An empty text returned by a decoder
  // lock timeout would be kept as well, so this first use must not compete for the lock.
  static const SharedTableSet set = [] {
    SharedTableSet built{};
    BuildTextTables(built);
    BuildResourceNames(built);
    return built;
  }();
  return set;
}

// The comma expression drops the reference and yields true; the call matters, not the value. An
// earlier call from another initialiser simply builds the set sooner.
[[maybe_unused]] const bool g_tablesBuiltAtLoad = (Tables(), true);

// The view borrows the array, so pass only arrays inside the static set; a temporary would leave
// it dangling.
template <std::size_t N>
SharedTextTableView ViewOf(const std::array<const char*, N>& entries) {
  return {entries.data(), static_cast<int>(N)};
}

}  // namespace

const ResourceNameRecord* ResourceNameTable() { return Tables().resourceNames.data(); }

const char* ResourceTableName(std::int32_t number) {
  if (number < 0 || number >= kResourceNameCount) return nullptr;
  return Tables().resourceNames[number].name;
}

SharedTextTableView SharedTexts(SharedTextTable table) {
  const SharedTableSet& set = Tables();
  switch (table) {
    case SharedTextTable::kPetState:
      return ViewOf(set.petState);
    case SharedTextTable::kPetGrade:
      return ViewOf(set.petGrade);
    case SharedTextTable::kThird:
      return ViewOf(set.third);
    case SharedTextTable::kFourth:
      return ViewOf(set.fourth);
    case SharedTextTable::kFifth:
      return ViewOf(set.fifth);
  }
  // Reached by a value cast from outside the enumerators; the count of 0 keeps a caller's loop
  // from touching the null pointer.
  return {nullptr, 0};
}

const char* PetStateText(int state) {
  const SharedTableSet& set = Tables();
  if (state < 0 || state >= kPetStateCount) return "";
  return set.petState[state];
}

const char* PetGradeText(int grade) {
  const SharedTableSet& set = Tables();
  // Unlike a bad state, which gives an empty text, a bad grade reads as grade 1: 0 and 6 both
  // return petGrade[0], while 5 returns petGrade[4].
  if (grade < 1 || grade > kPetGradeCount) grade = 1;
  return set.petGrade[grade - 1];
}
