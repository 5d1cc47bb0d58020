// Loading metalib images, the load-time checks and the lookups.
#include <functional>

#include "test_support.h"

using vex_build::MetalibBuilder;
using vex_format::EntryRecord;
using vex_format::Header;
using vex_format::MetaHeader;
using vex_test::ImageEditor;
using vex_test::Load;
using vex_test::LoadResult;

namespace {

// Metas by table index: 0 Point, 1 Shape, 2 Scene.
std::vector<std::uint8_t> SceneImage() {
  // The corruption rows address entries by position, so the order here must hold. In Scene (meta
  // 2) kind is entry 0, shape 1, n 2, vals 3, c 4 and color 5; in Shape (meta 1) point is entry 0.
  MetalibBuilder lib("Scenes");
  // The macros take indexes 0, 1 and 2, which makes 3 the first index that names no macro. The
  // last corruption row depends on that.
  lib.Macro("RED", 1).Macro("GREEN", 2).Macro("BLUE", 3, "the colour of the sky");
  lib.MacrosGroup("color", {"RED", "GREEN", "BLUE"});
  auto& point = lib.Struct("Point");
  point.Add("x", VEX_TYPE_INT);
  point.Add("y", VEX_TYPE_INT);
  auto& shape = lib.Union("Shape");
  // The member by type name gives the image a reference from one meta to another, which the rows
  // on a member's meta need.
  shape.Add("point", "Point").Id(1);
  shape.Add("radius", VEX_TYPE_INT).Id(2);
  auto& scene = lib.Struct("Scene");
  scene.Add("kind", VEX_TYPE_INT).DefaultText("5");
  scene.Add("shape", "Shape").Select("kind");
  scene.Add("n", VEX_TYPE_INT);
  // The refer link to n gives this entry the refer width that a row below sets to 3.
  scene.Add("vals", VEX_TYPE_INT).Count(4).Refer("n");
  scene.Add("c", VEX_TYPE_SMALLINT).Constant("SEVEN", 7);
  scene.Add("color", VEX_TYPE_INT).Group("color");
  return lib.Build();
}

// One damaged variant of the scene image together with the load result it must give. The callback
// gets both the editor, for rewriting fields in place, and the vector itself, for rows that change
// its length or fill a run of bytes.
struct Corruption {
  const char* name;
  std::function<void(ImageEditor&, std::vector<std::uint8_t>&)> apply;
  int expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name when a
// case fails; without it the parameter would show up as raw bytes.
void PrintTo(const Corruption& row, std::ostream* out) { *out << row.name; }

// Each row breaks one thing in an otherwise valid image. Bare offsets count from the start of the
// image, while those added to meta(), entry() or data() count from that record. Only a wrong magic
// or build gives VEX_ERR_BUILD_MISMATCH; every other kind of damage gives VEX_ERR_BAD_METALIB.
const Corruption kCorruptions[] = {
    {"shorter than the header", [](ImageEditor&, auto& image) { image.resize(100); },
     VEX_ERR_BAD_METALIB},
    {"size field one byte long",
     [](ImageEditor& e, auto& image) { e.Set<std::uint32_t>(12, image.size() + 1); },
     VEX_ERR_BAD_METALIB},
    {"image one byte longer than its size field",
     [](ImageEditor&, auto& image) { image.push_back(0); }, VEX_ERR_BAD_METALIB},
    {"build 7", [](ImageEditor& e, auto&) { e.Set<std::uint16_t>(2, 7); }, VEX_ERR_BUILD_MISMATCH},
    {"wrong magic", [](ImageEditor& e, auto&) { e.Set<std::uint16_t>(0, 0x02D7); },
     VEX_ERR_BUILD_MISMATCH},
    {"meta count far too large", [](ImageEditor& e, auto&) { e.Set<std::int32_t>(40, 0x7FFFFFFF); },
     VEX_ERR_BAD_METALIB},
    {"negative meta count", [](ImageEditor& e, auto&) { e.Set<std::int32_t>(40, -1); },
     VEX_ERR_BAD_METALIB},
    {"macro count past the image", [](ImageEditor& e, auto&) { e.Set<std::int32_t>(48, 1000000); },
     VEX_ERR_BAD_METALIB},
    {"negative macro offset", [](ImageEditor& e, auto&) { e.Set<std::int32_t>(72, -72); },
     VEX_ERR_BAD_METALIB},
    {"name index past the image",
     [](ImageEditor& e, auto& image) {
       // The image's own length, used as an offset, is already one past the last byte, so no entry
       // of the index can lie there.
       e.Set<std::int32_t>(80, static_cast<std::int32_t>(image.size()));
     },
     VEX_ERR_BAD_METALIB},
    {"meta table past the image",
     [](ImageEditor& e, auto& image) {
       e.Set<std::int32_t>(84, static_cast<std::int32_t>(image.size()) - 170);
     },
     VEX_ERR_BAD_METALIB},
    {"meta offset past the image",
     [](ImageEditor& e, auto&) {
       // 0x7FFFFF00 is 255 below the largest int32, so a bounds check that adds a record size of
       // 256 or more in 32 bits would overflow instead of refusing it.
       e.Set<std::int32_t>(e.data(e.header().meta_table_offset), 0x7FFFFF00);
     },
     VEX_ERR_BAD_METALIB},
    {"entry count past the image",
     [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.meta(2) + 44, 5000); }, VEX_ERR_BAD_METALIB},
    {"negative entry count", [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.meta(2) + 44, -1); },
     VEX_ERR_BAD_METALIB},
    {"meta's own offset wrong",
     [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.meta(1) + 48, 0); }, VEX_ERR_BAD_METALIB},
    {"meta name without its NUL",
     [](ImageEditor&, auto& image) {
       // The editor here only works out positions; the memset fills a run of bytes, where Set
       // writes a single value.
       ImageEditor e(&image);
       std::memset(image.data() + e.meta(0) + 120, 'A', 32);
     },
     VEX_ERR_BAD_METALIB},
    {"entry name without its NUL",
     [](ImageEditor&, auto& image) {
       ImageEditor e(&image);
       // Entry 3 of meta 2 is vals. All 32 bytes from offset 136 become 'A', so a scan for the end
       // of the name would run on into the fields behind it.
       std::memset(image.data() + e.entry(2, 3) + 136, 'A', 32);
     },
     VEX_ERR_BAD_METALIB},
    {"macro name without its NUL",
     [](ImageEditor&, auto& image) {
       ImageEditor e(&image);
       // The name stands at the very start of a macro record, so the fill needs no further offset.
       // The first macro, RED, is the one hit.
       std::memset(image.data() + e.data(e.header().macro_offset), 'M', 64);
     },
     VEX_ERR_BAD_METALIB},
    {"name index entry without its NUL",
     [](ImageEditor&, auto& image) {
       ImageEditor e(&image);
       // An index entry begins with its 32-byte name, and the meta's number follows at offset 32,
       // as the next row uses.
       std::memset(image.data() + e.data(e.header().name_index_offset), 'N', 32);
     },
     VEX_ERR_BAD_METALIB},
    {"name index beyond the meta table",
     [](ImageEditor& e, auto&) {
       // The image has metas 0 to 2, so 3 is the smallest number that is out of range; a check
       // written with <= instead of < would let it through.
       e.Set<std::int32_t>(e.data(e.header().name_index_offset) + 32, 3);
     },
     VEX_ERR_BAD_METALIB},
    {"struct member's meta not a meta",
     [](ImageEditor& e, auto&) {
       // Four bytes past the start of Point is still inside the image, so a range check alone
       // would accept it. The loader has to see that the offset is not the start of a meta.
       e.Set<std::int32_t>(e.entry(1, 0) + 116, e.entry_record(1, 0).meta_offset + 4);
     },
     VEX_ERR_BAD_METALIB},
    {"union member pointing at a struct",
     [](ImageEditor& e, auto&) {
       // Scene's shape entry now points at Point, a perfectly valid meta of the wrong kind. This
       // row fails only if the loader compares the member's type with the kind of the meta it
       // refers to.
       e.Set<std::int32_t>(e.entry(2, 1) + 116, e.entry_record(1, 0).meta_offset);
     },
     VEX_ERR_BAD_METALIB},
    {"meta of kind 2", [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.meta(2) + 16, 2); },
     VEX_ERR_BAD_METALIB},
    {"meta of kind -1", [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.meta(2) + 16, -1); },
     VEX_ERR_BAD_METALIB},
    {"meta of kind 0x7fffffff",
     [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.meta(2) + 16, 0x7FFFFFFF); },
     VEX_ERR_BAD_METALIB},
    {"struct member's meta of kind 2",
     [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.meta(0) + 16, 2); }, VEX_ERR_BAD_METALIB},
    {"union member without a select width",
     [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.entry(2, 1) + 96, 0); },
     VEX_ERR_BAD_METALIB},
    {"refer width 3", [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.entry(2, 3) + 84, 3); },
     VEX_ERR_BAD_METALIB},
    {"default past the image",
     [](ImageEditor& e, auto& image) {
       // Entry 0 is kind, whose default text "5" gives it a default to misplace. This row moves
       // the offset and the next two damage the length.
       e.Set<std::int32_t>(e.entry(2, 0) + 180, static_cast<std::int32_t>(image.size()));
     },
     VEX_ERR_BAD_METALIB},
    {"default longer than the image",
     [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.entry(2, 0) + 168, 0x7FFFFFF0); },
     VEX_ERR_BAD_METALIB},
    {"negative default length",
     [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.entry(2, 0) + 168, -4); },
     VEX_ERR_BAD_METALIB},
    {"constant record past the image",
     [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.entry(2, 4) + 92, 0x40000000); },
     VEX_ERR_BAD_METALIB},
    {"group past the image",
     [](ImageEditor& e, auto&) { e.Set<std::int32_t>(e.entry(2, 5) + 184, 0x40000000); },
     VEX_ERR_BAD_METALIB},
    {"group count past the image",
     [](ImageEditor& e, auto&) {
       // Even at four bytes an item, 1 << 28 items would take 2^30 bytes, far more than the image
       // holds.
       e.Set<std::int32_t>(e.data(e.entry_record(2, 5).group_offset), 1 << 28);
     },
     VEX_ERR_BAD_METALIB},
    {"group naming a macro that does not exist",
     [](ImageEditor& e, auto&) {
       // The offset at byte 12 of the group counts from the group itself, not from the data area,
       // so it is added to the group's position to reach the first macro index.
       const std::size_t group = e.data(e.entry_record(2, 5).group_offset);
       e.Set<std::int32_t>(group + e.Get<std::int32_t>(group + 12), 3);
     },
     VEX_ERR_BAD_METALIB},
};

// The fixture carries no state; it exists to bind the row type to the parameterized test.
class CorruptImage : public ::testing::TestWithParam<Corruption> {};

// Every case builds a new image, so damage from one row cannot reach the next.
TEST_P(CorruptImage, IsRefusedAtLoad) {
  std::vector<std::uint8_t> image = SceneImage();
  ImageEditor editor(&image);
  GetParam().apply(editor, image);
  // Any non-null address would serve as a marker; it is only compared, never followed. A loader
  // that cleared or set the output on failure would change it.
  vex_metalib* lib = reinterpret_cast<vex_metalib*>(&editor);  // must stay as it was
  vex_metalib* const before = lib;
  // The size is read after the row has been applied, so a row that shortened or lengthened the
  // vector passes its new length: 100 for the first row.
  EXPECT_EQ(vex_load_metalib_memory(&lib, image.data(), image.size()), GetParam().expected);
  EXPECT_EQ(lib, before);
}

// A row added to the table becomes a test case of its own with no further registration.
INSTANTIATE_TEST_SUITE_P(Images, CorruptImage, ::testing::ValuesIn(kCorruptions));

TEST(MetalibLoad, SoundImageLoadsFromFileAndStream) {
  const vex_test::TempDir dir;
  const std::string path = dir.Write("scene.bin", SceneImage());
  vex_metalib* lib = nullptr;
  ASSERT_EQ(vex_load_metalib(&lib, path.c_str()), 0);
  ASSERT_NE(lib, nullptr);
  EXPECT_NE(vex_get_meta_by_name(lib, "Scene"), nullptr);
  // The free call takes the address of the pointer so that it can clear it, and this is what makes
  // the repeated call below harmless.
  vex_free_lib(&lib);
  EXPECT_EQ(lib, nullptr);
  vex_free_lib(&lib);  // a second free does nothing
  vex_free_lib(nullptr);

  std::FILE* stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  std::fgetc(stream);  // the stream is read from its start whatever its position
  ASSERT_EQ(vex_load_metalib_fp(&lib, stream), 0);
  // Closing the stream stays with the caller after a load, and the library is still held, and
  // freed, once the stream is gone.
  std::fclose(stream);
  vex_free_lib(&lib);
}

// lib starts as null and must still be null at the end, so none of the failing calls may store
// anything in it.
TEST(MetalibLoad, FileErrors) {
  const vex_test::TempDir dir;
  vex_metalib* lib = nullptr;
  EXPECT_EQ(vex_load_metalib(&lib, nullptr), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_load_metalib(&lib, (dir.path() + "/missing.bin").c_str()), VEX_ERR_OPEN_READ);
  // An empty file opens without trouble, so the error concerns its content, unlike the missing
  // file above, which fails on opening.
  EXPECT_EQ(vex_load_metalib(&lib, dir.Write("empty.bin", std::string()).c_str()),
            VEX_ERR_BAD_METALIB);
  EXPECT_EQ(vex_load_metalib_fp(&lib, nullptr), VEX_ERR_BAD_ARGUMENT);
  // stdin is merely a non-null stream here. The missing output pointer has to be refused before
  // anything is read, or the test could wait for input.
  EXPECT_EQ(vex_load_metalib_fp(nullptr, stdin), VEX_ERR_BAD_ARGUMENT);
  std::vector<std::uint8_t> image = SceneImage();
  // Byte 2 is the low byte of the 16-bit build number on a little-endian machine, so this makes
  // the same change as the "build 7" row, now reached through a file.
  image[2] = 7;
  EXPECT_EQ(vex_load_metalib(&lib, dir.Write("build7.bin", image).c_str()), VEX_ERR_BUILD_MISMATCH);
  EXPECT_EQ(lib, nullptr);
}

TEST(MetalibLookup, MetaByNameIsExactAndCaseSensitive) {
  // Enough metas for a real bisection, with names that differ in bytes above 0x7F.
  MetalibBuilder builder("Many");
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    // 7 and 40 have no common factor, so i * 7 % 40 gives each number from 0 to 39 once but out of
    // order: 0, 7, 14, 21, 28, 35, 2 and so on. The metas are thus added unsorted.
    std::string name = "m" + std::to_string(i * 7 % 40);
    // Bytes such as 0xB0 are negative as signed char, so a lookup that compared them differently
    // from the order of the index would miss these names. i = 5 gives "m35" plus the two bytes.
    if (i % 5 == 0) name += "\xB0\xA1";
    // A capital Z sorts before m by byte value but after it when case is ignored, so the two
    // orders would disagree; i = 9 gives "Zm23".
    if (i % 9 == 0) name = "Z" + name;
    names.push_back(name);
    builder.Struct(name).Add("v", VEX_TYPE_INT);
  }
  const auto lib = Load(builder.Build());
  ASSERT_TRUE(lib);
  for (const std::string& name : names) {
    const vex_meta* meta = vex_get_meta_by_name(lib.get(), name.c_str());
    ASSERT_NE(meta, nullptr) << name;
    EXPECT_STREQ(vex_get_meta_name(meta), name.c_str());
  }
  // "m1" does exist (i = 23 gives 161 % 40 = 1), so only the case of the letter makes this one
  // fail.
  EXPECT_EQ(vex_get_meta_by_name(lib.get(), "M1"), nullptr);
  EXPECT_EQ(vex_get_meta_by_name(lib.get(), "m"), nullptr);  // a prefix of many names
  // The reverse of the prefix case: the existing "m1" is a prefix of the name asked for.
  EXPECT_EQ(vex_get_meta_by_name(lib.get(), "m100"), nullptr);
  EXPECT_EQ(vex_get_meta_by_name(lib.get(), nullptr), nullptr);
  EXPECT_EQ(vex_get_meta_by_name(nullptr, "m1"), nullptr);
}

TEST(MetalibLookup, EntriesSizesAndVersions) {
  MetalibBuilder builder("Sizes");
  auto& rec = builder.Struct("Rec");
  // The base version is lower than that of b, so the expected current version of 5 shows that a
  // member's version raises it.
  rec.BaseVersion(2);
  rec.Add("a", VEX_TYPE_TINYINT);
  rec.Add("b", VEX_TYPE_DOUBLE).Version(5);
  rec.Add("s", VEX_TYPE_STRING).Size(10);
  // The declared size replaces the 4 bytes that the one int member would need.
  builder.Struct("Sized").Size(64).Add("v", VEX_TYPE_INT);
  const auto lib = Load(builder.Build());
  ASSERT_TRUE(lib);
  const vex_meta* meta = vex_get_meta_by_name(lib.get(), "Rec");
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(vex_get_meta_size(meta), 32);  // 1, padding to 8, 8, 10, padding to 8
  EXPECT_EQ(vex_get_meta_current_version(meta), 5);
  EXPECT_EQ(vex_get_meta_size(vex_get_meta_by_name(lib.get(), "Sized")), 64);
  EXPECT_EQ(vex_get_entry_unit_size(vex_get_entry_by_index(meta, 0)), 1);
  EXPECT_EQ(vex_get_entry_unit_size(vex_get_entry_by_index(meta, 1)), 8);
  EXPECT_EQ(vex_get_entry_unit_size(vex_get_entry_by_index(meta, 2)), 10);
  EXPECT_STREQ(vex_get_entry_name(vex_get_entry_by_index(meta, 2)), "s");
  // The valid indexes are 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(vex_get_entry_by_index(meta, 3), nullptr);
  EXPECT_EQ(vex_get_entry_by_index(meta, -1), nullptr);
  EXPECT_EQ(vex_get_entry_by_index(nullptr, 0), nullptr);
  // A null argument gives -1, which cannot be mistaken for a real size or version.
  EXPECT_EQ(vex_get_meta_size(nullptr), -1);
  EXPECT_EQ(vex_get_entry_unit_size(nullptr), -1);
  EXPECT_EQ(vex_get_meta_current_version(nullptr), -1);
  EXPECT_EQ(vex_metalib_of_meta(meta), lib.get());
}

TEST(MetalibLookup, StructEntryById) {
  MetalibBuilder builder("Ids");
  auto& rec = builder.Struct("Rec");
  rec.Add("plain", VEX_TYPE_INT);  // id 0 but no id flag
  rec.Add("first", VEX_TYPE_INT).Id(7);
  rec.Add("second", VEX_TYPE_INT).Id(7);
  rec.Add("zero", VEX_TYPE_INT).Id(0);
  const auto lib = Load(builder.Build());
  ASSERT_TRUE(lib);
  const vex_meta* meta = vex_get_meta_by_name(lib.get(), "Rec");
  // 99 is no valid index here, so a lookup that failed to write its output would be noticed.
  int index = 99;
  EXPECT_EQ(vex_get_entry_by_id(&index, meta, 7), 0);
  // Two entries share id 7, and the one with the lower index wins.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(vex_get_entry_by_id(&index, meta, 0), 0);
  // Asking for id 0 passes over plain, at index 0, and finds the entry that was given that id
  // explicitly.
  EXPECT_EQ(index, 3);
  // A plain miss returns -1 and also writes -1 to the index, whereas bad arguments return an error
  // code of their own.
  EXPECT_EQ(vex_get_entry_by_id(&index, meta, 8), -1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(vex_get_entry_by_id(nullptr, meta, 7), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_get_entry_by_id(&index, nullptr, 7), VEX_ERR_BAD_ARGUMENT);
}

TEST(MetalibLookup, EntryByIdRefusesAMetaOfAnotherKind) {
  MetalibBuilder builder("Ids");
  builder.Struct("Rec").Add("first", VEX_TYPE_INT).Id(7);
  std::vector<std::uint8_t> image = builder.Build();
  ImageEditor editor(&image);
  // Used in place: the loader refuses such an image, but a meta pointer may come from anywhere.
  const auto* meta = reinterpret_cast<const vex_meta*>(image.data() + editor.meta(0));
  // The values lie just above the known kinds, below them and at the int32 maximum. meta points
  // into the same buffer that the editor changes, so each new kind is seen at once.
  for (const std::int32_t kind : {2, -1, 0x7FFFFFFF}) {
    editor.Set<std::int32_t>(editor.meta(0) + 16, kind);
    int index = 99;
    EXPECT_EQ(vex_get_entry_by_id(&index, meta, 7), VEX_ERR_BAD_ARGUMENT) << kind;
    EXPECT_EQ(index, -1) << kind;
  }
  // With the kind put back the same lookup succeeds, which shows that the kind alone caused the
  // refusals.
  editor.Set<std::int32_t>(editor.meta(0) + 16, vex_format::kMetaStruct);
  int index = 99;
  EXPECT_EQ(vex_get_entry_by_id(&index, meta, 7), 0);
  EXPECT_EQ(index, 0);
}

// A union of the given member id ranges; a range with lowest above highest selects nothing.
vex_test::LibPtr UnionOf(const std::vector<std::pair<int, int>>& ranges) {
  MetalibBuilder builder("Unions");
  auto& u = builder.Union("U");
  // Members are added in the order of the ranges, so the entry index that a lookup returns is also
  // the index into ranges.
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    u.Add("m" + std::to_string(i), VEX_TYPE_INT).IdRange(ranges[i].first, ranges[i].second);
  }
  return Load(builder.Build());
}

// Looks up an id in the union U and returns the index written, or -1 for none. It also checks on
// every call that the return code agrees with the index, so the tests below need to compare only
// one number.
int SelectIn(const vex_metalib* lib, int id) {
  int index = 99;
  const int result = vex_get_entry_by_id(&index, vex_get_meta_by_name(lib, "U"), id);
  EXPECT_EQ(result, index >= 0 ? 0 : -1);
  return index;
}

// Range i covers 10 * i + 1 to 10 * i + 5, both included, and leaves a gap of five ids before the
// next: 1 to 5, 11 to 15, 21 to 25. first_empty overwrites the first range and so needs a count of
// at least 1.
std::vector<std::pair<int, int>> Ranges(int count, bool first_empty) {
  std::vector<std::pair<int, int>> ranges;
  for (int i = 0; i < count; ++i) ranges.push_back({10 * i + 1, 10 * i + 5});
  if (first_empty) ranges[0] = {1, 0};
  return ranges;
}

TEST(MetalibLookup, UnionSelectsByRangeInOrderAndByHalving) {
  // 15 and 16 lie on either side of the switch from scanning to halving, and 40 makes the halving
  // take more steps.
  for (const int count : {15, 16, 40}) {
    const auto lib = UnionOf(Ranges(count, false));
    ASSERT_TRUE(lib);
    for (int i = 0; i < count; ++i) {
      // Both ends of a range belong to it: for i = 3, ids 31 and 35 select member 3 and 37 selects
      // none.
      EXPECT_EQ(SelectIn(lib.get(), 10 * i + 1), i) << count;
      EXPECT_EQ(SelectIn(lib.get(), 10 * i + 5), i) << count;
      EXPECT_EQ(SelectIn(lib.get(), 10 * i + 7), -1) << count;  // between two ranges
    }
    EXPECT_EQ(SelectIn(lib.get(), -5), -1);
    EXPECT_EQ(SelectIn(lib.get(), 2147483647), -1);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int.
    // Subtracting a range's lowest id of 1 from it would overflow in 32 bits.
    EXPECT_EQ(SelectIn(lib.get(), -2147483647 - 1), -1);
  }
}

TEST(MetalibLookup, UnionDefaultIsAnEmptyFirstRange) {
  // The default must work both in the scan (3 and 15) and in the halving (16 and 20).
  for (const int count : {3, 15, 16, 20}) {
    const auto lib = UnionOf(Ranges(count, true));
    ASSERT_TRUE(lib);
    EXPECT_EQ(SelectIn(lib.get(), 1), 0) << count;  // the first range selects nothing itself
    EXPECT_EQ(SelectIn(lib.get(), 9999), 0) << count;
    // The default must not hide a real match: with 20 members, id 193 lies in 191 to 195 and
    // selects member 19.
    EXPECT_EQ(SelectIn(lib.get(), 10 * (count - 1) + 3), count - 1) << count;
  }
}

TEST(MetalibLookup, UnionOfFifteenIsScannedSixteenIsHalved) {
  // One range out of order: a scan in order finds it, a search by halving does not.
  for (const int count : {15, 16}) {
    auto ranges = Ranges(count, false);
    // This breaks the ascending order that the search by halving relies on. With 16 members, id
    // 1000 is above every range near the middle, so the search moves right and never comes back to
    // index 2.
    ranges[2] = {1000, 1000};
    const auto lib = UnionOf(ranges);
    ASSERT_TRUE(lib);
    EXPECT_EQ(SelectIn(lib.get(), 1000), count == 15 ? 2 : -1) << count;
  }
}

TEST(MetalibLookup, UnionDirectProbe) {
  // Ranges [5,5], [6,6], ...: an id is probed at index id - 5 straight away.
  std::vector<std::pair<int, int>> ranges;
  // The ranges run without gaps from id 5 to id 24, so the distance from the first id is exactly
  // the member's index.
  for (int i = 0; i < 20; ++i) ranges.push_back({5 + i, 5 + i});
  const auto lib = UnionOf(ranges);
  ASSERT_TRUE(lib);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(SelectIn(lib.get(), 5 + i), i);
  // The direct probe for 25 would be index 20, one past the last member, so it needs a bounds
  // check.
  EXPECT_EQ(SelectIn(lib.get(), 25), -1);
}

TEST(MetalibLookup, UnionWithoutMembersSelectsNothing) {
  // Such a union still loads, but it has no first range that could act as a default, so every id
  // misses.
  const auto lib = UnionOf({});
  ASSERT_TRUE(lib);
  EXPECT_EQ(SelectIn(lib.get(), 0), -1);
  EXPECT_EQ(SelectIn(lib.get(), 1), -1);
}

TEST(MetalibLookup, MacrosAndGroups) {
  MetalibBuilder builder("Macros");
  builder.Macro("b_second", 2).Macro("a_first", 1).Macro("COLOR_red", 30).Macro("red", 10);
  builder.Macro("Magic", 5).Macro("green", 20);
  builder.MacrosGroup("color", {"red", "green", "COLOR_red", "b_second", "a_first"});
  builder.Struct("Rec").Add("c", VEX_TYPE_INT).Group("color");
  builder.Struct("Plain").Add("c", VEX_TYPE_INT);
  const auto lib = Load(builder.Build());
  ASSERT_TRUE(lib);
  // An index is the position in which the macro was added, not its place in a sorted list: red
  // came fourth.
  EXPECT_EQ(vex_find_macro_index(lib.get(), "red"), 3);
  EXPECT_EQ(vex_find_macro_index(lib.get(), "Magic"), 4);
  EXPECT_EQ(vex_find_macro_index(lib.get(), "magic"), -1);
  EXPECT_EQ(vex_find_macro_index(lib.get(), nullptr), -1);
  EXPECT_EQ(vex_find_macro_index(nullptr, "red"), -1);

  const vex_entry* grouped = vex_get_entry_by_index(vex_get_meta_by_name(lib.get(), "Rec"), 0);
  // The names were grouped in neither alphabetical order nor order of definition, and one of them
  // ends in another's name. Each must still lead to its own macro.
  for (const char* name : {"red", "green", "COLOR_red", "b_second", "a_first"}) {
    const vex_macro* macro = vex_find_macro_in_group(lib.get(), grouped, name);
    ASSERT_NE(macro, nullptr) << name;
    EXPECT_STREQ(vex_macro_name(macro), name);
  }
  EXPECT_EQ(vex_macro_value(vex_find_macro_in_group(lib.get(), grouped, "green")), 20);
  EXPECT_EQ(vex_find_macro_in_group(lib.get(), grouped, "Magic"), nullptr);  // not in the group
  EXPECT_EQ(vex_find_macro_in_group(lib.get(), grouped, "Red"), nullptr);
  const vex_entry* plain = vex_get_entry_by_index(vex_get_meta_by_name(lib.get(), "Plain"), 0);
  // The macro red exists in the library, but an entry without a group finds nothing.
  EXPECT_EQ(vex_find_macro_in_group(lib.get(), plain, "red"), nullptr);
}

TEST(MetalibApi, TableHoldsTheEntryPointsInOrder) {
  const vex_api_table* table = vex_get_api_table();
  ASSERT_NE(table, nullptr);
  // Comparing addresses catches two slots with the same signature that have been swapped, which
  // the compiler would accept.
  EXPECT_EQ(table->input_file, &vex_input_file);
  EXPECT_EQ(table->get_entry_unit_size, &vex_get_entry_unit_size);
  EXPECT_EQ(table->get_entry_by_index, &vex_get_entry_by_index);
  EXPECT_EQ(table->get_entry_by_id, &vex_get_entry_by_id);
  EXPECT_EQ(table->get_meta_by_name, &vex_get_meta_by_name);
  EXPECT_EQ(table->get_meta_current_version, &vex_get_meta_current_version);
  EXPECT_EQ(table->load_metalib, &vex_load_metalib);
  EXPECT_EQ(table->free_lib, &vex_free_lib);
  EXPECT_EQ(table->get_meta_size, &vex_get_meta_size);
  EXPECT_EQ(table->error_string, &vex_error_string);
  // A slot added to the table stops the build here until the count and the comparisons above are
  // brought up to date.
  static_assert(sizeof(vex_api_table) == 10 * sizeof(void*), "ten entry points");
}

TEST(MetalibApi, TypeTableDocumentsTheIds) {
  int count = 0;
  const vex_type_info* types = vex_get_type_table(&count);
  // The lambda below uses count as its bound, so a wrong count ends the test before any row is
  // read.
  ASSERT_EQ(count, 31);
  auto row = [&](const char* xml) -> const vex_type_info& {
    for (int i = 0; i < count; ++i) {
      if (std::strcmp(types[i].xml_name, xml) == 0) return types[i];
    }
    // The lambda has to return a reference even when nothing matches, so it records the failure
    // and falls back to the first row rather than stopping.
    ADD_FAILURE() << xml;
    return types[0];
  };
  EXPECT_EQ(row("decimal").type_id, VEX_TYPE_FLOAT);
  EXPECT_EQ(row("byte").type_id, VEX_TYPE_TINYUINT);
  EXPECT_EQ(row("money").type_id, VEX_TYPE_MONEY);
  EXPECT_EQ(row("wstring").unit_size, 2);
  EXPECT_EQ(row("datetime").unit_size, 8);
  EXPECT_STREQ(row("ulong").c_name, "unsigned long");
  // A struct has no SQL type, so this column may be null and must be checked before it is used as
  // a string.
  EXPECT_EQ(row("struct").sql_name, nullptr);
}

}  // namespace
