// The pet records against fixture bytes laid out by hand from their offset
// tables, and the readers that keep counts and names inside their room.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "FixtureBytes.h"
#include "PetRecords.h"

namespace {

// One field of a format: where the table puts it, how wide it is, a value to
// store there, and how the struct reads and writes it.
template <class TRecord>
struct FieldRow {
  const char* name;
  std::size_t offset;
  // Sets how many bytes go into the fixture, and is independent of the struct member's size. A
  // member that is too wide reads its neighbour's bytes, and one that is too narrow loses the high
  // ones, so either shows as a mismatch.
  int width;
  // Must be the number the member gives back once widened to 64 bits, so it also pins signedness:
  // -2 for a signed 16-bit level, but 0xC5 (197, not -59) for an unsigned grade byte.
  std::int64_t value;
  // Returns by value, so no reference to a packed member leaves the accessor.
  std::int64_t (*read)(const TRecord&);
  void (*write)(TRecord&, std::int64_t);
};

// A macro because the member can be a nested path such as data.primary[0].base, which a pointer to
// member can't express. The lambdas capture nothing and so convert to the plain function pointers
// in FieldRow. remove_reference_t is needed for array elements: decltype(r.reservedB1[0]) is a
// reference type, and casting to it would not narrow the value.
#define FIELD(Record, label, offset, width, value, member)                                 \
  FieldRow<Record> {                                                                       \
    label, offset, width, value, [](const Record& r) -> std::int64_t { return r.member; }, \
        [](Record& r, std::int64_t v) {                                                    \
          r.member = static_cast<std::remove_reference_t<decltype(r.member)>>(v);          \
        }                                                                                  \
  }

// PetRecord, every field but the name, from the record's offset table.
const FieldRow<PetRecord> kPetRecordFields[] = {
    FIELD(PetRecord, "pet id", 0x00, 8, 0x7766554433221188, petId),
    FIELD(PetRecord, "bag index", 0x08, 1, -3, bagIndex),
    FIELD(PetRecord, "reserved 0x09", 0x09, 1, 0xA9, reserved09),
    FIELD(PetRecord, "type id", 0x0A, 4, -123456789, typeId),
    FIELD(PetRecord, "presence", 0x0E, 1, -1, presence),
    FIELD(PetRecord, "bound", 0x0F, 1, 0xF0, bound),
    FIELD(PetRecord, "level", 0x26, 2, -2, data.level),
    FIELD(PetRecord, "experience", 0x28, 4, -70000, data.experience),
    FIELD(PetRecord, "free points", 0x2C, 2, 0x1234, data.freePoints),
    FIELD(PetRecord, "grade", 0x32, 1, 0xC5, data.grade),
    FIELD(PetRecord, "attribute 119", 0x33, 1, 0xD6, data.attr119),
    FIELD(PetRecord, "life", 0x34, 4, 0x01020304, data.life),
    FIELD(PetRecord, "life maximum", 0x38, 4, -5, data.lifeMax),
    FIELD(PetRecord, "fruit uses", 0x3C, 1, 0xE7, data.fruitUses),
    FIELD(PetRecord, "strengthen count", 0x3D, 1, 0xF8, data.strengthenCount),
    FIELD(PetRecord, "growth bonus 5", 0x3E, 4, -0x10203, data.growthBonus5),
    FIELD(PetRecord, "growth bonus 6", 0x42, 4, 0x0A0B0C0D, data.growthBonus6),
    FIELD(PetRecord, "birth factor 1", 0x46, 2, -101, data.birthFactors[0].factor),
    FIELD(PetRecord, "birth factor 2", 0x4A, 2, 102, data.birthFactors[1].factor),
    FIELD(PetRecord, "birth factor 3", 0x4E, 2, -103, data.birthFactors[2].factor),
    FIELD(PetRecord, "birth factor 4", 0x52, 2, 104, data.birthFactors[3].factor),
    FIELD(PetRecord, "base 1", 0x56, 4, 1001, data.primary[0].base),
    FIELD(PetRecord, "reserved 1", 0x5A, 4, -1, data.primary[0].reserved),
    FIELD(PetRecord, "aptitude 1", 0x5E, 4, 2001, data.primary[0].aptitude),
    FIELD(PetRecord, "base 2", 0x62, 4, 1002, data.primary[1].base),
    FIELD(PetRecord, "aptitude 2", 0x6A, 4, 2002, data.primary[1].aptitude),
    FIELD(PetRecord, "base 3", 0x6E, 4, 1003, data.primary[2].base),
    FIELD(PetRecord, "aptitude 3", 0x76, 4, 2003, data.primary[2].aptitude),
    FIELD(PetRecord, "base 4", 0x7A, 4, -1004, data.primary[3].base),
    FIELD(PetRecord, "aptitude 4", 0x82, 4, 2004, data.primary[3].aptitude),
    FIELD(PetRecord, "skill count", 0x86, 1, 6, data.skillGrid.count),
    FIELD(PetRecord, "cell 0 type", 0x88, 1, 8, data.skillGrid.cells[0].cellType),
    FIELD(PetRecord, "cell 0 state", 0x89, 1, 1, data.skillGrid.cells[0].state),
    FIELD(PetRecord, "cell 0 skill", 0x8A, 4, 0xF1E2D3C4, data.skillGrid.cells[0].skillId),
    FIELD(PetRecord, "cell 1 state", 0x90, 1, 2, data.skillGrid.cells[1].state),
    FIELD(PetRecord, "cell 2 state", 0x97, 1, 3, data.skillGrid.cells[2].state),
    FIELD(PetRecord, "cell 3 state", 0x9E, 1, 1, data.skillGrid.cells[3].state),
    FIELD(PetRecord, "cell 4 state", 0xA5, 1, 2, data.skillGrid.cells[4].state),
    FIELD(PetRecord, "cell 5 reserved", 0xAA, 1, 0x5A, data.skillGrid.cells[5].reserved),
    FIELD(PetRecord, "cell 5 type", 0xAB, 1, 10, data.skillGrid.cells[5].cellType),
    FIELD(PetRecord, "cell 5 state", 0xAC, 1, 3, data.skillGrid.cells[5].state),
    FIELD(PetRecord, "cell 5 skill", 0xAD, 4, 60506, data.skillGrid.cells[5].skillId),
    FIELD(PetRecord, "reserved 0xB1", 0xB1, 1, 0xB1, reservedB1[0]),
    FIELD(PetRecord, "reserved 0xB2", 0xB2, 1, 0xB2, reservedB1[1]),
};

// PetItemData, the fields its table places anew.
const FieldRow<PetItemData> kPetItemDataFields[] = {
    FIELD(PetItemData, "pet id", 0x00, 8, 0x0102030405060708, petId),
    FIELD(PetItemData, "type id", 0x08, 4, 4500123, typeId),
    FIELD(PetItemData, "reserved byte", 0x10, 1, 0x99, reserved10),
    FIELD(PetItemData, "presence", 0x11, 1, 1, presence),
    FIELD(PetItemData, "bag index", 0x12, 1, 4, bagIndex),
    FIELD(PetItemData, "bound", 0x13, 1, 0x80, bound),
    FIELD(PetItemData, "level", 0x2A, 2, 77, data.level),
    FIELD(PetItemData, "growth bonus 5", 0x42, 4, -55, data.growthBonus5),
    FIELD(PetItemData, "growth bonus 6", 0x46, 4, 66, data.growthBonus6),
    FIELD(PetItemData, "base 1", 0x5A, 4, 11, data.primary[0].base),
    FIELD(PetItemData, "base 4", 0x5A + 36, 4, 44, data.primary[3].base),
    FIELD(PetItemData, "aptitude 1", 0x62, 4, 1100, data.primary[0].aptitude),
    FIELD(PetItemData, "aptitude 4", 0x62 + 36, 4, 4400, data.primary[3].aptitude),
    FIELD(PetItemData, "tail", 0xB6, 1, 0xEE, reservedB5[1]),
};

#undef FIELD

// Lays a table out as bytes. Offsets that no row names stay zero, and a row reaching past the
// record throws from the bounds-checked Put.
template <class TRecord, std::size_t N>
FixtureBytes FixtureOf(const FieldRow<TRecord> (&rows)[N]) {
  // This size follows the struct, so these fixtures can't reveal a wrong total size. The literal
  // 179 and 183 in the tests further down do that.
  FixtureBytes fixture(sizeof(TRecord));
  // PutSigned keeps the low bytes of the two's complement form: the level row, -2 at width 2,
  // becomes FE FF at 0x26 and 0x27.
  for (const auto& row : rows) fixture.PutSigned(row.offset, row.width, row.value);
  return fixture;
}

// Checks a table in both directions, since a field could read well and still disturb its
// neighbours when written. Table bytes are read through the struct, then the same values are
// written through the struct and the whole images compared.
template <class TRecord, std::size_t N>
void ExpectFieldsMatchTable(const FieldRow<TRecord> (&rows)[N]) {
  const FixtureBytes fixture = FixtureOf(rows);
  const TRecord read = fixture.template As<TRecord>();
  // Value-initialised to zero, which is what the fixture holds at offsets without a row. Otherwise
  // the full comparison at the end would fail on bytes the table leaves out.
  TRecord written{};
  for (const auto& row : rows) {
    // The value as the field's width and sign leave it.
    EXPECT_EQ(row.read(read), row.value) << row.name << " read from offset " << row.offset;
    row.write(written, row.value);
  }
  // Comparing whole images catches a misplaced field, a write that spills over, and a stray
  // non-zero byte between fields, none of which a field-by-field check would locate.
  EXPECT_EQ(BytesOf(written), fixture.bytes()) << "fields written through the struct";
}

// The name has no row, so its 22 bytes are zero on both sides here. The tests for names cover it.
TEST(PetRecordLayout, EveryFieldSitsWhereTheTablePutsIt) {
  ExpectFieldsMatchTable(kPetRecordFields);
}

// The shift holds for the data block: level moves from 0x26 to 0x2A and growth bonus 5 from 0x3E
// to 0x42. The head is reordered instead, with the type id going from 0x0A down to 0x08.
TEST(PetRecordLayout, UnpackedFieldsSitFourBytesFurtherOn) {
  ExpectFieldsMatchTable(kPetItemDataFields);
}

// The block begins at the name, 0x10, and its 161 bytes end at 0xB1, just before the two reserved
// tail bytes. Reading it from the raw bytes must give the same image as the data member of the
// whole record.
TEST(PetRecordLayout, DataBlockIsTheRecordFromNameThroughSkillGrid) {
  FixtureBytes fixture = FixtureOf(kPetRecordFields);
  fixture.PutText(0x10, "Rex");
  const PetRecord record = fixture.As<PetRecord>();
  PetDataBlock block{};
  // An ASSERT because the checks below mean nothing on a block that was never filled.
  ASSERT_TRUE(ReadRecord(fixture.data() + 0x10, 161, &block));
  EXPECT_EQ(BytesOf(block), BytesOf(record.data));
  EXPECT_EQ(PetName(block), "Rex");
  EXPECT_EQ(Val(block.level), -2);
}

// Every byte of a PetRecord numbered, so each byte's way into the unpacked
// form is visible.
FixtureBytes NumberedPetRecord() {
  FixtureBytes fixture(179);
  // 7 is odd, so the values don't repeat within 256 steps, and none of these 179 is zero: offset 0
  // holds 3, offset 1 holds 10, offset 37 wraps to 6. A swapped, dropped or doubled byte therefore
  // shows.
  for (std::size_t i = 0; i < fixture.size(); ++i) fixture.Put(i, 1, (i * 7 + 3) & 0xFF);
  return fixture;
}

// The unpacked form's bytes as its table sources them from the record.
FixtureBytes UnpackedByTable(const FixtureBytes& record) {
  // Offsets 0x0C to 0x0F get no source below and stay zero, so the unpacking is expected to clear
  // them.
  FixtureBytes item(183);
  for (std::size_t i = 0; i < 8; ++i) item.Put(i, 1, record[i]);                // pet id
  for (std::size_t i = 0; i < 4; ++i) item.Put(0x08 + i, 1, record[0x0A + i]);  // type id
  // These four single bytes change order on the way: 0x09, 0x0E, 0x08 and 0x0F land at 0x10 to
  // 0x13. A block copy of the head would be wrong.
  item.Put(0x10, 1, record[0x09]);
  item.Put(0x11, 1, record[0x0E]);
  item.Put(0x12, 1, record[0x08]);
  item.Put(0x13, 1, record[0x0F]);
  // 163 is the 161-byte data block plus the two reserved tail bytes. It reaches the end of both
  // forms: 0x10 + 163 = 179 and 0x14 + 163 = 183.
  for (std::size_t i = 0; i < 163; ++i) item.Put(0x14 + i, 1, record[0x10 + i]);  // the body
  return item;
}

// Compares all 183 bytes, including the four that must come out zero.
TEST(PetRecordUnpack, MovesEveryByteAsTheTableSays) {
  const FixtureBytes record = NumberedPetRecord();
  const PetItemData item = UnpackPetRecord(record.As<PetRecord>());
  EXPECT_EQ(BytesOf(item), UnpackedByTable(record).bytes());
}

struct MakerCase {
  const char* label;
  std::int32_t typeId;
  // True in the cases with a type id above zero. It selects between a full copy and a record
  // holding just the bag index.
  bool holdsPet;
};
// Lets the test framework print the label in a failure message rather than the raw bytes of the
// struct. The other case types here do the same.
std::ostream& operator<<(std::ostream& os, const MakerCase& c) { return os << c.label; }

class PetRecordMaker : public ::testing::TestWithParam<MakerCase> {};

// Builds the expected record from the item's bytes by offset, without calling the unpacking code,
// so an error shared by both conversions can't hide.
TEST_P(PetRecordMaker, FollowsTheMakersSteps) {
  const MakerCase& c = GetParam();
  // An unpacked form with every byte set, its type id as the case says.
  FixtureBytes item(183);
  // Values run from 0x40 to 0xEF and wrap at offset 176, so none is zero. A field that should have
  // been dropped but was copied stands out against the zeroed expectation.
  for (std::size_t i = 0; i < item.size(); ++i) item.Put(i, 1, 0x40 + (i % 0xB0));
  // Must follow the loop, which also writes offsets 0x08 to 0x0B.
  item.PutSigned(0x08, 4, c.typeId);

  FixtureBytes expected(179);
  expected.Put(0x08, 1, item[0x12]);  // the bag index, in every case
  // Without a pet the rest stays zero, the type id included: for -7 the record keeps 0x52 at
  // offset 0x08 and nothing else. Item bytes 0x0C to 0x0F have no place in the record in either
  // case.
  if (c.holdsPet) {
    for (std::size_t i = 0; i < 8; ++i) expected.Put(i, 1, item[i]);
    expected.PutSigned(0x0A, 4, c.typeId);
    expected.Put(0x09, 1, item[0x10]);
    expected.Put(0x0E, 1, item[0x11]);
    expected.Put(0x0F, 1, item[0x13]);
    // 163 body bytes from 0x14 to 0x10: the reserved tail is carried too.
    for (std::size_t i = 0; i < 163; ++i) expected.Put(0x10 + i, 1, item[0x14 + i]);
  }
  EXPECT_EQ(BytesOf(MakePetRecord(item.As<PetItemData>())), expected.bytes());
}

// 1 and 0 sit on either side of the boundary, and -7 shows that the check is for a positive id,
// not merely a non-zero one. The labels become part of the test names, so they must be unique and
// use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TypeIds, PetRecordMaker,
                         ::testing::Values(MakerCase{"pet", 4500123, true},
                                           MakerCase{"one", 1, true}, MakerCase{"zero", 0, false},
                                           MakerCase{"negative", -7, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Works in this direction because each of the record's 179 bytes has a place in the unpacked form.
// Starting from an item would lose its bytes 0x0C to 0x0F.
TEST(PetRecordRoundTrip, MakerUndoesTheUnpackingOfARecordThatHoldsAPet) {
  FixtureBytes fixture = NumberedPetRecord();
  // A positive type id is a precondition: with zero or less the maker would keep the bag index
  // alone and the bytes could not match.
  fixture.PutSigned(0x0A, 4, 4500123);
  const PetRecord record = fixture.As<PetRecord>();
  EXPECT_EQ(BytesOf(MakePetRecord(UnpackPetRecord(record))), fixture.bytes());
}

TEST(RecordRead, RefusesABufferShorterThanTheRecord) {
  const FixtureBytes fixture = NumberedPetRecord();
  PetRecord record{};
  // A marker value. The refused reads come first, so that any partial copy would overwrite it
  // before the accepted read does.
  record.typeId = 42;
  // One byte short of 179, the closest length that must fail.
  EXPECT_FALSE(ReadRecord(fixture.data(), 178, &record));
  // A null pointer is refused even when the stated length is enough.
  EXPECT_FALSE(ReadRecord(nullptr, 179, &record));
  EXPECT_EQ(Val(record.typeId), 42) << "a refused read leaves the record untouched";
  EXPECT_TRUE(ReadRecord(fixture.data(), 179, &record));
  EXPECT_EQ(BytesOf(record), fixture.bytes());
}

// ---- Names ---------------------------------------------------------------

struct NameCase {
  const char* label;
  // A std::string, not a C string, so a case can hold bytes after a NUL. Whatever the case doesn't
  // supply stays zero in the fixture.
  std::string field;  // the bytes put at 0x10, at most 22
  std::string expected;
};
std::ostream& operator<<(std::ostream& os, const NameCase& c) { return os << c.label; }

class PetNameField : public ::testing::TestWithParam<NameCase> {};

// The reader stops at the first NUL or after 22 bytes, whichever comes first, and returns the
// bytes without converting them.
TEST_P(PetNameField, IsReadWithinItsTwentyTwoBytes) {
  const NameCase& c = GetParam();
  FixtureBytes fixture(179);
  fixture.PutText(0x10, c.field);
  // The field ends at 0x25, so a reader with no limit would return the "no_nul" name with "AA"
  // added.
  fixture.Put(0x26, 2, 0x4141);  // the level right behind: non-zero text bytes
  const PetRecord record = fixture.As<PetRecord>();
  EXPECT_EQ(PetName(record.data), c.expected);
}

// The explicit length 6 in "short" keeps the NUL and the two 0x7F bytes behind it; a plain literal
// would end at the NUL. "longest" leaves one zero byte in the field, while "no_nul" fills all 22
// and has no terminator.
INSTANTIATE_TEST_SUITE_P(
    Names, PetNameField,
    ::testing::Values(NameCase{"short", std::string("Rex\0\x7f\x7f", 6), "Rex"},
                      NameCase{"gbk", "\xb3\xe8\xce\xef", "\xb3\xe8\xce\xef"},
                      NameCase{"longest", std::string(21, 'n'), std::string(21, 'n')},
                      NameCase{"no_nul", std::string(22, 'z'), std::string(22, 'z')},
                      NameCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PetNameWriter, WritesANulAndCutsAtTwentyOneBytes) {
  PetRecord record{};
  // Filling the field with 'x' first means that writing just "Rex" and one NUL would leave 18 old
  // bytes to be found.
  std::memset(record.data.name, 'x', sizeof record.data.name);
  EXPECT_TRUE(SetPetName(record.data, "Rex"));
  FixtureBytes expected(179);
  expected.PutText(0x10, "Rex");
  EXPECT_EQ(BytesOf(record), expected.bytes()) << "the rest of the field is cleared";

  // The result tells whether the name went in whole. A 31-byte name is still stored, cut to 21
  // bytes so that the last of the 22 can hold the NUL.
  EXPECT_FALSE(SetPetName(record.data, std::string(31, 'L')));
  EXPECT_EQ(PetName(record.data), std::string(21, 'L'));
  EXPECT_EQ(Val(record.data.name[21]), '\0');
  EXPECT_EQ(Val(record.data.level), 0) << "the cut name stays inside its field";
}

// ---- Skill grid ----------------------------------------------------------

class SkillGridCount : public ::testing::TestWithParam<std::pair<int, int>> {};

// The block is 43 bytes: one count byte and six cells of 7. The stored count comes from outside,
// so it has to be limited before it is used to index the cells.
TEST_P(SkillGridCount, StaysWithinTheSixCells) {
  const auto [stored, expected] = GetParam();
  FixtureBytes grid(43);
  grid.Put(0, 1, stored);
  EXPECT_EQ(SkillGridCellCount(grid.As<SkillGridBlock>()), expected);
}

// 6 and 7 straddle the limit. 255 giving 6 shows the byte is taken as unsigned; as a signed -1 it
// would not be a large count.
INSTANTIATE_TEST_SUITE_P(Counts, SkillGridCount,
                         ::testing::Values(std::pair{0, 0}, std::pair{3, 3}, std::pair{6, 6},
                                           std::pair{7, 6}, std::pair{255, 6}));

// ---- Record attributes ---------------------------------------------------

struct RecordAttrCase {
  int id;
  std::size_t offset;  // in the PetRecord
  int width;
  std::int32_t stored;    // what the writer is given
  std::int32_t readBack;  // what the field's width and sign keep of it
};
std::ostream& operator<<(std::ostream& os, const RecordAttrCase& c) {
  return os << "attribute " << c.id << " <- " << c.stored;
}

class RecordAttr : public ::testing::TestWithParam<RecordAttrCase> {};

// The writer truncates to the field's width and the reader widens again by the field's sign, so a
// value need not come back as given. The byte comparison also proves that a narrow write leaves
// its neighbours at zero.
TEST_P(RecordAttr, GoesThroughItsFieldsWidth) {
  const RecordAttrCase& c = GetParam();
  PetRecord record{};
  ASSERT_TRUE(WriteRecordAttr(record.data, c.id, c.stored));
  FixtureBytes expected(179);
  // PutSigned truncates as the writer must: 0x12345 at width 2 leaves 45 23, which reads back as
  // 0x2345.
  expected.PutSigned(c.offset, c.width, c.stored);
  EXPECT_EQ(BytesOf(record), expected.bytes()) << "attribute " << c.id;
  EXPECT_EQ(ReadRecordAttr(record.data, c.id), c.readBack);
}

// The two level rows separate truncation from sign: 0x12345 loses its top digit, and 0xFFFF comes
// back as -1. Attribute 119 is an unsigned byte, so 0x1FF comes back as 255.
INSTANTIATE_TEST_SUITE_P(PetIds, RecordAttr,
                         ::testing::Values(RecordAttrCase{kAttrExperience, 0x28, 4, -123456,
                                                          -123456},
                                           RecordAttrCase{kAttrLevel, 0x26, 2, 0x12345, 0x2345},
                                           RecordAttrCase{kAttrLevel, 0x26, 2, 0xFFFF, -1},
                                           RecordAttrCase{kAttrFreePoints, 0x2C, 2, -3, -3},
                                           RecordAttrCase{kAttr119, 0x33, 1, 0x1FF, 0xFF},
                                           RecordAttrCase{kAttrFruitUses, 0x3C, 1, 2, 2},
                                           RecordAttrCase{kAttrStrengthenCount, 0x3D, 1, 9, 9},
                                           RecordAttrCase{kAttrGrade, 0x32, 1, 5, 5}));

// An id without a field must fail on both paths: the writer returns false and the reader gives an
// empty optional, which callers can tell apart from a stored zero.
TEST(RecordAttrIds, ThoseTheRecordDoesNotHoldAreRefused) {
  PetRecord record{};
  const int notInRecord[] = {
      0, kAttrPrimary1, kAttrLivePoolMax105, kAttr101, kAttrLivePool104, kAttr110, 123};
  for (int id : notInRecord) {
    EXPECT_FALSE(WriteRecordAttr(record.data, id, 7)) << id;
    EXPECT_FALSE(ReadRecordAttr(record.data, id).has_value()) << id;
  }
  // The attempted value was 7, so a write that reported failure but still touched the record would
  // leave a non-zero byte.
  EXPECT_EQ(BytesOf(record), std::vector<std::uint8_t>(179, 0));
  // Primary entries are numbered from 1 to 4, so 4 maps to primary[3], and the numbers just
  // outside give null.
  EXPECT_EQ(PrimaryEntry(record.data, 0), nullptr);
  EXPECT_EQ(PrimaryEntry(record.data, 5), nullptr);
  EXPECT_EQ(PrimaryEntry(record.data, 4), &record.data.primary[3]);
}

// ---- Equipment bonus data ------------------------------------------------

// Record offsets of the bonus data (its table's offsets plus 0x10).
constexpr std::size_t kFirstRun = 0x10 + 0x0B;
// Directly behind the first run: eight entries of 4 bytes from 0x1B end at 0x3B, where this count
// byte sits.
constexpr std::size_t kSecondCount = 0x10 + 0x2B;
// Room for nine entries: 36 bytes from 0x3C end at 0x60, where the three spare bytes begin.
constexpr std::size_t kSecondRun = 0x10 + 0x2C;
// Groups are 20 bytes apart, the first at 0x63, the second at 0x77 and the third at 0x8B.
constexpr std::size_t GroupAt(int g) { return 0x10 + 0x53 + 20 * g; }

// An entry takes 4 bytes: a signed id, a component byte and a 16-bit value. Callers therefore step
// by 4 from one entry to the next.
void PutBonus(FixtureBytes& record, std::size_t offset, int id, int component, int value) {
  record.PutSigned(offset, 1, id).Put(offset + 1, 1, component).Put(offset + 2, 2, value);
}

// Stores the count as given and writes three entries regardless, so a test can pair a count of 10,
// or -1, with real ids and see which the reader takes.
void PutGroup(FixtureBytes& record, int g, std::int32_t inForce, int count,
              std::array<int, 3> ids) {
  record.PutSigned(GroupAt(g), 4, inForce).PutSigned(GroupAt(g) + 6, 1, count);
  for (int i = 0; i < 3; ++i) PutBonus(record, GroupAt(g) + 7 + 4 * i, ids[i], 1, 300 + g * 10 + i);
}

// Ids of 0 in the spare room, so a reader that runs past a count would pick
// up the non-zero bytes planted there.
FixtureBytes EquipRecord() {
  FixtureBytes record(179);
  record.Put(0x00, 8, 0x1122334455667788).Put(0x08, 1, 2).Put(0x0A, 4, 7700001).Put(0x0E, 1, 1);
  // A reader going on to a tenth entry of the second run would start here and report id 42.
  record.Fill(0x10 + 0x50, 3, 0x2A);  // the spare bytes before the groups
  return record;
}

// Keeps order and duplicates, so comparing the ids also checks the sequence in which the runs are
// collected.
std::vector<int> IdsOf(const std::vector<BonusEntry>& entries) {
  std::vector<int> ids;
  for (const BonusEntry& e : entries) ids.push_back(e.attrId);
  return ids;
}

// The head matches the PetRecord offsets for id, slot, type id and presence. The entry's id is
// signed (-3) while its value is unsigned (0xFFFE stays 65534).
TEST(EquipBonusLayout, HeadAndEntriesSitWhereTheTablePutsThem) {
  FixtureBytes fixture = EquipRecord();
  PutBonus(fixture, kFirstRun, -3, 2, 0xFFFE);
  const EquipBonusRecord record = fixture.As<EquipBonusRecord>();
  EXPECT_EQ(Val(record.itemId), 0x1122334455667788u);
  EXPECT_EQ(Val(record.slot), 2);
  EXPECT_EQ(Val(record.typeId), 7700001);
  EXPECT_EQ(Val(record.presence), kPetPresent);
  EXPECT_EQ(Val(record.bonus.firstRun[0].attrId), -3);
  EXPECT_EQ(Val(record.bonus.firstRun[0].component), 2);
  EXPECT_EQ(Val(record.bonus.firstRun[0].value), 0xFFFE);
}

struct BonusCase {
  const char* label;
  void (*fill)(FixtureBytes&);
  // In collecting order: first run, second run, then groups 0 to 2.
  std::vector<int> expectedIds;
};
std::ostream& operator<<(std::ostream& os, const BonusCase& c) { return os << c.label; }

class EquipBonusEntries : public ::testing::TestWithParam<BonusCase> {};

// Each fill function changes a fresh EquipRecord, so runs and groups it doesn't touch have zero
// counts and zero ids and add nothing.
TEST_P(EquipBonusEntries, StayWithinTheRoomOfEachRun) {
  const BonusCase& c = GetParam();
  FixtureBytes fixture = EquipRecord();
  c.fill(fixture);
  // A record of exactly its size on the heap: reading past it is caught.
  const auto record = std::make_unique<EquipBonusRecord>(fixture.As<EquipBonusRecord>());
  EXPECT_EQ(IdsOf(CollectBonusEntries(record->bonus)), c.expectedIds);
}

// With eight entries there is no id 0 to stop at, so the run must end by its room. Going on would
// read the count byte 3 as a ninth id.
void FullFirstRunAndThreeMore(FixtureBytes& r) {
  for (int i = 0; i < 8; ++i) PutBonus(r, kFirstRun + 4 * i, 1 + i, 1, 10);
  r.Put(kSecondCount, 1, 3);
  for (int i = 0; i < 3; ++i) PutBonus(r, kSecondRun + 4 * i, 20 + i, 1, 10);
}

// The first run has no count of its own. Its id 0 is a terminator, which is why 7 in entry 3 is
// not collected.
void FirstRunEndsAtIdZero(FixtureBytes& r) {
  PutBonus(r, kFirstRun, 5, 1, 10);
  PutBonus(r, kFirstRun + 4, 6, 1, 10);
  PutBonus(r, kFirstRun + 12, 7, 1, 10);  // after the id 0 at entry 2
}

// 100 is cut to the nine entries there is room for, giving ids 30 to 38.
void SecondCountBeyondItsRoom(FixtureBytes& r) {
  r.Put(kSecondCount, 1, 100);
  for (int i = 0; i < 9; ++i) PutBonus(r, kSecondRun + 4 * i, 30 + i, 1, 10);
  PutGroup(r, 0, 0, 3, {50, 51, 52});  // not in force, but non-zero bytes
}

// The count is a signed byte, so -5 means no entries. Taken as unsigned it would be 251, and id 30
// would wrongly appear.
void NegativeSecondCount(FixtureBytes& r) {
  r.PutSigned(kSecondCount, 1, -5);
  PutBonus(r, kSecondRun, 30, 1, 10);
}

// Id 0 ends this run as well, even when the count promises more: entry 1 is zero, so 32 in entry 2
// is left out.
void SecondRunEndsAtIdZero(FixtureBytes& r) {
  r.Put(kSecondCount, 1, 3);
  PutBonus(r, kSecondRun, 30, 1, 10);
  PutBonus(r, kSecondRun + 8, 32, 1, 10);
}

// Inside a group an id of 0 is skipped and does not end it, unlike in the two runs: group 1 gives
// 43 and 45. Any non-zero value counts as in force, so -9 admits group 2, whose count of 2 leaves
// out 48.
void GroupsInAndOutOfForce(FixtureBytes& r) {
  PutGroup(r, 0, 0, 3, {40, 41, 42});
  PutGroup(r, 1, 1, 3, {43, 0, 45});
  PutGroup(r, 2, -9, 2, {46, 47, 48});
}

// 10 and 127 are cut to 3, and -1 gives nothing although group 1 is in force. Without the cut, a
// fourth entry of group 0 would run into group 1.
void GroupCountsBeyondTheirRoom(FixtureBytes& r) {
  PutGroup(r, 0, 1, 10, {40, 41, 42});
  PutGroup(r, 1, 1, -1, {43, 44, 45});
  PutGroup(r, 2, 1, 127, {46, 47, 48});
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EquipBonusEntries,
    ::testing::Values(BonusCase{"full_first_run_and_three",
                                FullFirstRunAndThreeMore,
                                {1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 22}},
                      BonusCase{"first_run_ends_at_id_0", FirstRunEndsAtIdZero, {5, 6}},
                      BonusCase{"second_count_clamped_to_9",
                                SecondCountBeyondItsRoom,
                                {30, 31, 32, 33, 34, 35, 36, 37, 38}},
                      BonusCase{"negative_second_count", NegativeSecondCount, {}},
                      BonusCase{"second_run_ends_at_id_0", SecondRunEndsAtIdZero, {30}},
                      BonusCase{"groups_in_force_only", GroupsInAndOutOfForce, {43, 45, 46, 47}},
                      BonusCase{"group_counts_clamped_to_3",
                                GroupCountsBeyondTheirRoom,
                                {40, 41, 42, 46, 47, 48}}),
    [](const auto& info) { return std::string(info.param.label); });

// Tests the count helpers directly, one step beyond each limit: 10 gives 9, 4 gives 3, and the
// lowest signed byte, -128, gives 0. Group 0 keeps its stored zero.
TEST(EquipBonusCounts, AreClampedToTheirRoom) {
  FixtureBytes fixture = EquipRecord();
  fixture.Put(kSecondCount, 1, 10);
  fixture.PutSigned(GroupAt(1) + 6, 1, 4);
  fixture.PutSigned(GroupAt(2) + 6, 1, -128);
  const EquipBonusRecord record = fixture.As<EquipBonusRecord>();
  EXPECT_EQ(SecondRunCount(record.bonus), 9);
  EXPECT_EQ(GroupEntryCount(record.bonus.groups[0]), 0);
  EXPECT_EQ(GroupEntryCount(record.bonus.groups[1]), 3);
  EXPECT_EQ(GroupEntryCount(record.bonus.groups[2]), 0);
}

// ---- Attribute lists -----------------------------------------------------

struct WidthCase {
  int widthCode;
  std::uint32_t field;  // the 32-bit value field's bits
  // Empty when the width code is not one of the known ones.
  std::optional<std::int32_t> expected;
};
// std::hex acts on the numbers after it, so the width code prints in decimal and the field in
// hexadecimal.
std::ostream& operator<<(std::ostream& os, const WidthCase& c) {
  return os << "width code " << c.widthCode << ", field 0x" << std::hex << c.field;
}

class AttrModWidth : public ::testing::TestWithParam<WidthCase> {};

// The value field has 32 bits whatever the attribute's width. The reader must drop the bits above
// that width and extend the sign from the top bit that remains.
TEST_P(AttrModWidth, UsesOnlyTheAttributesWidthOfTheValue) {
  const WidthCase& c = GetParam();
  FixtureBytes mod(7);
  mod.Put(0, 2, 15).Put(2, 1, kAttrComponentFlat).Put(3, 4, c.field);
  const AttrMod read = mod.As<AttrMod>();
  EXPECT_EQ(Val(read.id), 15);
  EXPECT_EQ(Val(read.component), kAttrComponentFlat);
  EXPECT_EQ(AttrModValueAtWidth(read, c.widthCode), c.expected);
}

// The high bits are chosen to mislead: 0x12345680 at 8 bits is 0x80, so -128, while 0xFFFFFF7F is
// 127 despite its negative look. Codes 0 and 4 lie on either side of the known ones and give no
// value.
INSTANTIATE_TEST_SUITE_P(Widths, AttrModWidth,
                         ::testing::Values(WidthCase{kAttrWidth8, 0x12345680, -128},
                                           WidthCase{kAttrWidth8, 0xFFFFFF7F, 127},
                                           WidthCase{kAttrWidth16, 0x1234FFFE, -2},
                                           WidthCase{kAttrWidth16, 0xFFFF1234, 0x1234},
                                           WidthCase{kAttrWidth32, 0x80000000, INT32_MIN},
                                           WidthCase{0, 5, std::nullopt},
                                           WidthCase{4, 5, std::nullopt}));

struct CountCase {
  int stored;
  int expected;
};
std::ostream& operator<<(std::ostream& os, const CountCase& c) {
  return os << "count " << c.stored;
}

class AttrModListCount : public ::testing::TestWithParam<CountCase> {};

// 1796 bytes are a 4-byte header and 256 entries of 7. The count is a signed 16-bit number at
// offset 2, so it needs a limit at both ends.
TEST_P(AttrModListCount, StaysWithinTheRoomOfTheList) {
  const CountCase& c = GetParam();
  FixtureBytes list(1796);
  list.PutSigned(2, 2, c.stored);
  EXPECT_EQ(AttrModCount(list.As<AttrModList>()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, AttrModListCount,
                         ::testing::Values(CountCase{-1, 0}, CountCase{-32768, 0}, CountCase{0, 0},
                                           CountCase{255, 255}, CountCase{256, 256},
                                           CountCase{257, 256}, CountCase{32767, 256}));

class AttrValueListCount : public ::testing::TestWithParam<CountCase> {};

// 776 bytes are an 8-byte header and 128 entries of 6, with the count at offset 6.
TEST_P(AttrValueListCount, StaysWithinTheRoomOfTheList) {
  const CountCase& c = GetParam();
  FixtureBytes list(776);
  list.PutSigned(6, 2, c.stored);
  EXPECT_EQ(AttrValueCount(list.As<AttrValueList>()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, AttrValueListCount,
                         ::testing::Values(CountCase{-1, 0}, CountCase{0, 0}, CountCase{127, 127},
                                           CountCase{128, 128}, CountCase{129, 128},
                                           CountCase{32767, 128}));

// The lists are over a kilobyte or close to it, and are held on the heap. Appending uses the
// limited count as its index, so a damaged count can't place an entry outside the room.
TEST(AttrModListAppend, GoesAtTheCountUntilFull) {
  auto list = std::make_unique<AttrModList>();
  ClearAttrModList(*list);
  list->count = -4;  // a damaged count reads as an empty list
  ASSERT_TRUE(AppendAttrMod(*list, AttrMod{2, kAttrComponentBase, -9}));
  // From -4 the entry goes to index 0 and the count becomes 1, not -3. The entry starts at offset
  // 4, behind the header: id at 4, component at 6, value at 7.
  FixtureBytes expected(1796);
  expected.Put(2, 2, 1).Put(4, 2, 2).Put(6, 1, 0).PutSigned(7, 4, -9);
  EXPECT_EQ(BytesOf(*list), expected.bytes());

  // Starts at 1 because one entry is already in, so 255 more bring the count to 256.
  for (int i = 1; i < AttrModList::kRoom; ++i) ASSERT_TRUE(AppendAttrMod(*list, AttrMod{3, 1, i}));
  EXPECT_EQ(Val(list->count), 256);
  EXPECT_FALSE(AppendAttrMod(*list, AttrMod{4, 1, 1}));
  // A refused append must leave the count alone, or a later reader would expect an entry that was
  // not stored.
  EXPECT_EQ(Val(list->count), 256);
  list->count = 300;
  EXPECT_FALSE(AppendAttrMod(*list, AttrMod{4, 1, 1})) << "an oversized count is full";
}

TEST(AttrValueListAppend, GoesAtTheCountAfterTheHeaderIsCleared) {
  auto list = std::make_unique<AttrValueList>();
  // The header fields start dirty, so a clear that reset the count alone would leave FF bytes for
  // the image comparison to find.
  list->reserved0 = 0xFFFF;
  list->reserved2 = 0xFFFFFFFF;
  list->count = 50;
  ClearAttrValueList(*list);
  ASSERT_TRUE(AppendAttrValue(*list, kAttrLevel, 42));
  ASSERT_TRUE(AppendAttrValue(*list, kAttrLivePool104, -1));
  // Count 2 at offset 6, then two entries of 6 bytes at 8 and 14, each a 16-bit id and a 32-bit
  // value.
  FixtureBytes expected(776);
  expected.Put(6, 2, 2).Put(8, 2, 103).Put(10, 4, 42).Put(14, 2, 104).PutSigned(16, 4, -1);
  EXPECT_EQ(BytesOf(*list), expected.bytes());

  // Setting the count by hand stands for a full list, since fullness is judged by the count and
  // not by the entries. 200, above the room of 128, must be refused as well.
  list->count = 128;
  EXPECT_FALSE(AppendAttrValue(*list, 5, 5));
  list->count = 200;
  EXPECT_FALSE(AppendAttrValue(*list, 5, 5));
}

}  // namespace
