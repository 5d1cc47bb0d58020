// Reading XML data files into native structs under a metalib.
#include "test_support.h"

using vex_build::MetalibBuilder;

namespace {

// Takes the length from the array type, so embedded and trailing NULs stay in the string; the
// argument must be a literal, since sizeof on a pointer would give the pointer's size.
#define B(literal) std::string(literal, sizeof(literal) - 1)

constexpr char kFill = '\x5A';  // what an untouched byte holds

// Reads xml into a buffer of the given capacity, prefilled with kFill.
class InputTest : public ::testing::Test {
 protected:
  // What a test can see of one call: the return code, the size field as the call left it, and the
  // buffer with its fill.
  struct Read {
    int result;
    int size;
    std::string bytes;  // the whole buffer after the read
  };

  void Use(MetalibBuilder& builder) { UseImage(builder.Build()); }

  // Takes the image by value and keeps it in the fixture before loading, so the bytes given to
  // Load stay alive and in place for the rest of the test. It can be called directly with an image
  // that was patched after Build.
  void UseImage(std::vector<std::uint8_t> image) {
    image_ = std::move(image);
    lib_ = vex_test::Load(image_);
    ASSERT_TRUE(lib_);
  }

  const vex_meta* Meta(const char* name) const { return vex_get_meta_by_name(lib_.get(), name); }

  // Runs one complete file read: the text goes into a file in the test's own directory, and the
  // reader gets a freshly filled buffer. Calls share no buffer, so several reads in one test do
  // not affect each other's bytes. The defaults are cut-off 0 and naming by member.
  Read Input(const char* meta, const std::string& xml, int capacity, int cutoff = 0,
             int format = VEX_XML_FORMAT_MEMBER_NAME) {
    const std::string path = dir_.Write("data.xml", xml);
    std::string buffer(static_cast<std::size_t>(capacity), kFill);
    // The size field goes both ways: the capacity on entry, and after a successful read how many
    // bytes of the buffer are covered.
    vex_host_data data{&buffer[0], capacity};
    const int result = vex_input_file(Meta(meta), &data, path.c_str(), cutoff, format);
    return {result, data.size, buffer};
  }

  // Copies the value out instead of casting the pointer, so any offset works whatever its
  // alignment. T must be trivially copyable, and at + sizeof(T) must lie within bytes, because
  // nothing here checks it.
  template <typename T>
  static T As(const std::string& bytes, std::size_t at = 0) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  }

  vex_test::TempDir dir_;
  std::vector<std::uint8_t> image_;
  // Declared after image_ and therefore destroyed before it, so the library handle is released
  // while the image bytes still exist.
  vex_test::LibPtr lib_;
};

// ---- finding the instance ----

TEST_F(InputTest, FindsTheInstanceElement) {
  // Covers the ways to find the instance: an element below the root, a root whose name differs in
  // case, and an element that names the meta in its type attribute.
  MetalibBuilder builder("Find");
  builder.Struct("Point").Add("x", VEX_TYPE_INT);
  Use(builder);
  EXPECT_EQ(As<std::int32_t>(Input("Point",
                                   "<dataset><Line><x>1</x></Line><Point><x>2</x></Point>"
                                   "</dataset>",
                                   4)
                                 .bytes),
            2);
  EXPECT_EQ(As<std::int32_t>(Input("Point", "<POINT><x>3</x></POINT>", 4).bytes), 3);
  EXPECT_EQ(As<std::int32_t>(Input("Point", "<root><p type='Point'><x>4</x></p></root>", 4).bytes),
            4);
  // With no matching element the size drops to 0 and the buffer keeps its fill, so nothing is
  // written before the instance has been found.
  const Read none = Input("Point", "<root><Line><x>1</x></Line></root>", 4);
  EXPECT_EQ(none.result, VEX_ERR_NO_ROOT);
  EXPECT_EQ(none.size, 0);
  EXPECT_EQ(none.bytes, std::string(4, kFill));
}

// Each kind of failure leaves the size differently: argument errors and parse errors keep the
// capacity, while a cut-off error sets it to 0.
TEST_F(InputTest, ArgumentParseAndVersionErrors) {
  MetalibBuilder builder("Errors");
  // Base version 2 is what makes cut-off 1 too old below, while cut-off 2 is just accepted.
  builder.Struct("Rec").BaseVersion(2).Add("x", VEX_TYPE_INT);
  builder.Union("U").Add("x", VEX_TYPE_INT).Id(1);
  Use(builder);
  const std::string path = dir_.Write("ok.xml", "<Rec><x>1</x></Rec>");
  char buffer[8];
  vex_host_data data{buffer, 8};
  EXPECT_EQ(vex_input_file(nullptr, &data, path.c_str(), 0, 2), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_input_file(Meta("Rec"), nullptr, path.c_str(), 0, 2), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_input_file(Meta("Rec"), &data, nullptr, 0, 2), VEX_ERR_BAD_ARGUMENT);
  // A separate descriptor for each bad case, so that data can show at the end that none of the
  // refused calls changed its size.
  vex_host_data no_buffer{nullptr, 8};
  EXPECT_EQ(vex_input_file(Meta("Rec"), &no_buffer, path.c_str(), 0, 2), VEX_ERR_BAD_ARGUMENT);
  vex_host_data empty{buffer, 0};
  EXPECT_EQ(vex_input_file(Meta("Rec"), &empty, path.c_str(), 0, 2), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(empty.size, 0);
  EXPECT_EQ(data.size, 8);  // untouched by argument errors

  // A top meta that is not a struct.
  EXPECT_EQ(Input("U", "<U><x>1</x></U>", 8).result, VEX_ERR_BAD_ARGUMENT);
  // A cut-off below the base version ends the call before parsing.
  const Read old = Input("Rec", "not even xml", 8, 1);
  // The text is not XML, so getting the version error instead of a parse error shows which check
  // comes first.
  EXPECT_EQ(old.result, VEX_ERR_CUTOFF_VERSION);
  EXPECT_EQ(old.size, 0);
  // The limit is inclusive: a cut-off equal to the base version is read.
  EXPECT_EQ(Input("Rec", "<Rec><x>1</x></Rec>", 8, 2).result, 0);
  // Parse failures, with their message on the standard error stream.
  ::testing::internal::CaptureStderr();
  // The cut-off is 0 here and the base version is 2, yet the call gets as far as parsing: 0 means
  // no cut-off, not a version below the base.
  const Read broken = Input("Rec", "<Rec><x>1</Rec>", 8);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(broken.result, VEX_ERR_XML_PARSE);
  EXPECT_EQ(broken.size, 8);
  EXPECT_NE(message.find("mismatched tag"), std::string::npos) << message;
  ::testing::internal::CaptureStderr();
  // An unreadable file gives the same code as malformed text; the path in the message is what
  // tells them apart. The capture has to be started again because fetching the text ended the
  // previous one.
  vex_host_data missing{buffer, 8};
  EXPECT_EQ(vex_input_file(Meta("Rec"), &missing, "/nonexistent.xml", 0, 2), VEX_ERR_XML_PARSE);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("/nonexistent.xml"), std::string::npos);
}

// ---- simple members ----

struct Values {
  // The members must follow the order and types given to the builder in the test below, because
  // the whole struct is compared with the buffer byte by byte.
  std::int32_t n;
  std::int32_t vals[4];
  std::int16_t pair[2];
  double d;
};
// 4 + 16 + 4 + 8 = 32: n at 0, vals at 4, pair at 20 and d at 24. There is no padding, so the
// offsets used in the test can be counted straight from the members.
static_assert(sizeof(Values) == 32, "Values");

TEST_F(InputTest, ArrayWithReferTakesTheValuesFound) {
  MetalibBuilder builder("Arrays");
  auto& rec = builder.Struct("Values");
  rec.Add("n", VEX_TYPE_INT);
  rec.Add("vals", VEX_TYPE_INT).Count(4).Refer("n");
  rec.Add("pair", VEX_TYPE_SMALLINT).Count(2).DefaultText("9");
  rec.Add("d", VEX_TYPE_DOUBLE);
  Use(builder);

  // n asks for four items but the text holds three tokens, separated by a space, a tab and a line
  // break. All of these count as separators, and those around the values are ignored.
  const Read read = Input("Values",
                          "<Values><n>4</n><vals> 1\t2\r\n3 </vals><pair>5</pair><d>0.5</d>"
                          "</Values>",
                          sizeof(Values));
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(read.size, static_cast<int>(sizeof(Values)));
  Values expected;
  // Starting from the fill makes a byte the reader should have left alone comparable too.
  std::memset(&expected, kFill, sizeof expected);
  expected.n = 3;  // the refer member receives the number found
  expected.vals[0] = 1;
  expected.vals[1] = 2;
  expected.vals[2] = 3;
  // The document's n was 4, so the fourth item belongs to the read and is zeroed although no token
  // was left for it.
  expected.vals[3] = 0;
  expected.pair[0] = 5;
  expected.pair[1] = 9;  // the default, once
  expected.d = 0.5;
  EXPECT_EQ(read.bytes, vex_test::BytesOf(expected));

  // A refer value above the fixed count is cut; tokens beyond the count are ignored.
  const Read cut =
      Input("Values", "<Values><n>9</n><vals>1 2 3 4 5 6</vals></Values>", sizeof(Values));
  ASSERT_EQ(cut.result, 0);
  EXPECT_EQ(As<std::int32_t>(cut.bytes), 4);
  // Offset 16 is vals[3], 4 + 3 * 4: the fourth token is the last one stored, and 5 and 6 do not
  // run on into pair.
  EXPECT_EQ(As<std::int32_t>(cut.bytes, 16), 4);
  // No element at all: zeros for every item to read, or the default once.
  const Read absent = Input("Values", "<Values><n>2</n></Values>", sizeof(Values));
  ASSERT_EQ(absent.result, 0);
  EXPECT_EQ(absent.bytes.substr(0, 12), std::string(12, '\0'));  // n back to 0, two items
  EXPECT_EQ(absent.bytes.substr(12, 8), std::string(8, kFill));
  // The default fills one item of the array: pair[0] becomes 9 and pair[1] keeps its two fill
  // bytes.
  EXPECT_EQ(As<std::int16_t>(absent.bytes, 20), 9);
  EXPECT_EQ(As<std::int16_t>(absent.bytes, 22), static_cast<std::int16_t>(0x5A5A));
  // A negative refer value.
  EXPECT_EQ(Input("Values", "<Values><n>-1</n></Values>", sizeof(Values)).result, VEX_ERR_REFER);
}

// An array with count 0 has no fixed end: it takes what the document holds, as far as the buffer
// allows, and the reported size ends after the last value, with no zero fill behind it.
TEST_F(InputTest, OpenEndedArrayStopsAfterTheValuesFound) {
  MetalibBuilder builder("Open");
  auto& rec = builder.Struct("Open");
  rec.Add("head", VEX_TYPE_INT);
  rec.Add("items", VEX_TYPE_INT).Count(0);
  auto& strings = builder.Struct("Names");
  strings.Add("n", VEX_TYPE_SMALLINT);
  // The refer member is filled in from the array here, not used as its limit: the document below
  // has no <n>, yet both names are read and n becomes 2.
  strings.Add("name", VEX_TYPE_STRING).Size(4).Count(0).Refer("n");
  Use(builder);
  const Read read = Input("Open", "<Open><head>7</head><items>1 2 3</items></Open>", 64);
  ASSERT_EQ(read.result, 0);
  // 4 bytes of head and three items of 4 bytes, out of a capacity of 64.
  EXPECT_EQ(read.size, 16);
  EXPECT_EQ(As<std::int32_t>(read.bytes, 12), 3);
  EXPECT_EQ(read.bytes.substr(16), std::string(48, kFill));

  const Read names = Input("Names", "<Names><name>ab</name><name>cde</name></Names>", 64);
  ASSERT_EQ(names.result, 0);
  EXPECT_EQ(As<std::int16_t>(names.bytes), 2);
  // Each name occupies its full 4 bytes, but just the text and its NUL are written, so the last
  // byte of "ab" keeps the fill. The literal is split because \x5A followed directly by "cde"
  // would be taken as one longer hex escape.
  EXPECT_EQ(names.bytes.substr(2, 8), B("ab\0\x5A"
                                        "cde\0"));
  EXPECT_EQ(names.size, 10);
  // More values than room: the first that does not fit ends the read.
  const Read full = Input("Open", "<Open><items>1 2 3 4</items></Open>", 12);
  EXPECT_EQ(full.result, VEX_ERR_NO_ROOM);
  EXPECT_EQ(full.size, 12);
}

// Layout by hand: names 0 to 18, when 18 to 34, empty 34 to 38, two bytes of padding, number 40 to
// 44, title 44 to 52.
TEST_F(InputTest, StringsTimesAndTextlessElements) {
  MetalibBuilder builder("Texts");
  auto& rec = builder.Struct("Texts");
  rec.Add("names", VEX_TYPE_STRING).Size(6).Count(3);
  rec.Add("when", VEX_TYPE_DATETIME).Count(2);
  rec.Add("empty", VEX_TYPE_STRING).Size(4);
  rec.Add("number", VEX_TYPE_INT);
  rec.Add("title", VEX_TYPE_STRING).Size(8).DefaultText("none");
  Use(builder);
  const Read read = Input("Texts",
                          "<Texts><names>ab</names><x/><names> c d </names>"
                          "<when>2010-06-29 23:59:59</when><when>2012-02-29 00:00:01</when>"
                          "<empty/><number/></Texts>",
                          64);
  ASSERT_EQ(read.result, 0);
  // The text is trimmed at both ends but keeps its inner space, so " c d " becomes "c d". The <x/>
  // between the two names does not end the search for further items. The third name is missing,
  // and all 6 of its bytes are zeroed.
  EXPECT_EQ(read.bytes.substr(0, 18), B("ab\0\x5A\x5A\x5A"
                                        "c d\0\x5A\x5A"
                                        "\0\0\0\0\0\0"));
  // Eight bytes for each time: a little-endian year (DA 07 is 2010), month, day, a two-byte hour,
  // minute and second. The second value is 29 February of a leap year and must be accepted.
  EXPECT_EQ(read.bytes.substr(18, 16),
            B("\xDA\x07\x06\x1D\x17\x00\x3B\x3B\xDC\x07\x02\x1D\x00\x00\x00\x01"));
  EXPECT_EQ(read.bytes.substr(34, 1), B("\0"));  // an element without text reads as ""
  EXPECT_EQ(read.bytes.substr(38, 2), std::string(2, kFill));  // padding
  EXPECT_EQ(As<std::int32_t>(read.bytes, 40), 0);              // no text: no values, zeros
  EXPECT_EQ(read.bytes.substr(44, 8), B("none\0\x5A\x5A\x5A"));
  // The size counts the reserved room of the last member, 44 + 8, not the 5 bytes that "none"
  // takes.
  EXPECT_EQ(read.size, 52);

  // A string longer than its member, and a date that is not one.
  EXPECT_EQ(Input("Texts", "<Texts><names>abcdefg</names></Texts>", 64).result,
            VEX_ERR_STRING_TOO_LONG);
  // The form is right but February has no 30th, so the date is checked against the calendar.
  EXPECT_EQ(Input("Texts", "<Texts><when>2010-02-30 10:00:00</when></Texts>", 64).result,
            VEX_ERR_BAD_DATETIME);
}

// The document order is shuffled on purpose and a and b appear twice. The later <b>9</b> and
// <a>8</a> must not replace the first values, and the array s takes x and y and leaves z.
TEST_F(InputTest, EachMemberTakesTheFirstElementOfItsNameInAnyOrder) {
  MetalibBuilder builder("Order");
  auto& rec = builder.Struct("Rec");
  rec.Add("a", VEX_TYPE_INT);
  rec.Add("b", VEX_TYPE_INT);
  // These two names differ in their last character alone, so a comparison that stopped early would
  // swap 3 and 4.
  rec.Add("longer_name_1", VEX_TYPE_INT);
  rec.Add("longer_name_2", VEX_TYPE_INT);
  rec.Add("s", VEX_TYPE_STRING).Size(4).Count(2);
  rec.Add("c", VEX_TYPE_INT);
  Use(builder);
  const Read read = Input("Rec",
                          "<Rec><c>6</c><longer_name_2>4</longer_name_2><b>2</b><s>x</s><a>1</a>"
                          "<b>9</b><longer_name_1>3</longer_name_1><s>y</s><a>8</a><s>z</s></Rec>",
                          28);
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(As<std::int32_t>(read.bytes, 0), 1);
  EXPECT_EQ(As<std::int32_t>(read.bytes, 4), 2);
  EXPECT_EQ(As<std::int32_t>(read.bytes, 8), 3);
  EXPECT_EQ(As<std::int32_t>(read.bytes, 12), 4);
  EXPECT_EQ(read.bytes.substr(16, 8), B("x\0\x5A\x5Ay\0\x5A\x5A"));
  EXPECT_EQ(As<std::int32_t>(read.bytes, 24), 6);
}

// Three members each carry one mark that keeps them out of the read. Their elements are in the
// document, yet their bytes stay as they were.
TEST_F(InputTest, SkippedMembersStayUntouched) {
  MetalibBuilder builder("Skip");
  auto& rec = builder.Struct("Skip");
  rec.Add("a", VEX_TYPE_INT).Flags(0x02);
  rec.Add("b", VEX_TYPE_INT).Flags(0x04);
  rec.Add("c", VEX_TYPE_INT).IoFlags(0x01);
  rec.Add("d", VEX_TYPE_INT);
  Use(builder);
  const Read read = Input("Skip", "<Skip><a>1</a><b>2</b><c>3</c><d>4</d></Skip>", 16);
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(read.bytes.substr(0, 12), std::string(12, kFill));
  // Skipped members still take up their place in the layout, so d stays at offset 12.
  EXPECT_EQ(As<std::int32_t>(read.bytes, 12), 4);
}

// Without an element the member gets its constant, written in the width of its own type: -2 must
// stay -2 in two bytes as well as in eight, so the sign has to be carried over.
TEST_F(InputTest, ConstantsWhenNoElementExists) {
  MetalibBuilder builder("Const");
  auto& rec = builder.Struct("Const");
  rec.Add("small", VEX_TYPE_SMALLINT).Constant("LIMIT", -2);
  rec.Add("wide", VEX_TYPE_BIGINT).Constant("LIMIT", -2);
  // Same constant, but this member has an element, and the element wins: 5, not -2.
  rec.Add("given", VEX_TYPE_INT).Constant("LIMIT", -2);
  Use(builder);
  const Read read = Input("Const", "<Const><given>5</given></Const>", 24);
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(As<std::int16_t>(read.bytes), -2);
  // Offset 8 and not 2, because the 8-byte member is aligned.
  EXPECT_EQ(As<std::int64_t>(read.bytes, 8), -2);
  EXPECT_EQ(As<std::int32_t>(read.bytes, 16), 5);
}

// ---- versions ----

TEST_F(InputTest, MembersAfterTheCutOffGetTheirDefaults) {
  MetalibBuilder builder("Versions");
  auto& rec = builder.Struct("Rec");
  rec.Add("old", VEX_TYPE_INT);
  rec.Add("added", VEX_TYPE_INT).Version(3).DefaultText("42");
  rec.Add("zeroed", VEX_TYPE_SMALLINT).Count(3).Version(3);
  Use(builder);
  // The document has values for all members, so what decides between value and default below is
  // the cut-off alone.
  const std::string xml = "<Rec><old>1</old><added>2</added><zeroed>3 4 5</zeroed></Rec>";
  const Read at2 = Input("Rec", xml, 16, 2);
  ASSERT_EQ(at2.result, 0);
  // Version 3 is newer than cut-off 2, so the 2 in the document is ignored and the default 42
  // stored.
  EXPECT_EQ(As<std::int32_t>(at2.bytes, 4), 42);
  // A newer member without a default is zeroed in full, here three items of 2 bytes, and still
  // counts towards the size: 8 + 6 = 14.
  EXPECT_EQ(at2.bytes.substr(8, 6), std::string(6, '\0'));
  EXPECT_EQ(at2.size, 14);
  // Cut-off 0 reads every version, so the same document now yields its own values.
  const Read latest = Input("Rec", xml, 16, 0);
  ASSERT_EQ(latest.result, 0);
  EXPECT_EQ(As<std::int32_t>(latest.bytes, 4), 2);
  EXPECT_EQ(As<std::int16_t>(latest.bytes, 12), 5);
}

// ---- composite members and the formats ----

struct Point {
  std::int32_t x;
  std::int32_t y;
};
struct Path {
  std::int32_t count;
  Point start;
  Point points[3];
};
// count at 0, start at 4 and points at 12: 4 + 8 + 3 * 8 = 36 with no padding.
static_assert(sizeof(Path) == 36, "Path");

// Sets up two metas with identical members, so that struct Path and Expected serve for both and a
// difference in the result comes from how the elements are looked up.
class CompositeTest : public InputTest {
 protected:
  void SetUp() override {
    MetalibBuilder builder("Paths");
    auto& point = builder.Struct("Point");
    point.Add("x", VEX_TYPE_INT);
    point.Add("y", VEX_TYPE_INT);
    auto& path = builder.Struct("Path");
    path.Add("count", VEX_TYPE_INT);
    path.Add("start", "Point");
    path.Add("points", "Point").Count(3).Refer("count");
    auto& ordered = builder.Struct("Ordered");
    // This flag is the one difference in definition between Ordered and Path besides the name; the
    // in-order test rests on it.
    ordered.Flags(0x10);
    ordered.Add("count", VEX_TYPE_INT);
    ordered.Add("start", "Point");
    ordered.Add("points", "Point").Count(3).Refer("count");
    Use(builder);
  }

  // The items up to covered are the points given, then zeros; the others stay untouched.
  static Path Expected(std::int32_t count, Point start, std::vector<Point> points,
                       std::size_t covered = 3) {
    Path path;
    std::memset(&path, kFill, sizeof path);
    path.count = count;
    path.start = start;
    // covered is the count the document asked for, cut to the array size, and must not exceed 3.
    // With one point given and covered at 2, item 0 is that point, item 1 is zero and item 2 keeps
    // the fill.
    for (std::size_t i = 0; i < covered; ++i) {
      path.points[i] = i < points.size() ? points[i] : Point{0, 0};
    }
    return path;
  }
};

TEST_F(CompositeTest, FormatOneNamesElementsByType) {
  // The <start> element with the nines is a decoy: under format 1 an element named after the
  // member must not be picked up.
  const std::string xml =
      "<Path><count>3</count><Point><x>1</x><y>2</y></Point>"
      "<Point><x>3</x><y>4</y></Point><start><x>9</x><y>9</y></start></Path>";
  const Read read = Input("Path", xml, sizeof(Path), 0, VEX_XML_FORMAT_TYPE_NAME);
  ASSERT_EQ(read.result, 0);
  // start and the first item are both the first Point; the items go on with its siblings.
  EXPECT_EQ(read.bytes, vex_test::BytesOf(Expected(2, {1, 2}, {{1, 2}, {3, 4}})));
  EXPECT_EQ(read.size, static_cast<int>(sizeof(Path)));
}

TEST_F(CompositeTest, FormatTwoNamesElementsByMember) {
  // Here <Point> is the decoy. The two <points> elements stand apart and one comes before <count>,
  // so neither position nor adjacency may matter.
  const std::string xml =
      "<Path><points><x>5</x><y>6</y></points><count>3</count><Point><x>1</x></Point>"
      "<start><x>7</x><y>8</y></start><points><x>9</x></points></Path>";
  const Read read = Input("Path", xml, sizeof(Path), 0, VEX_XML_FORMAT_MEMBER_NAME);
  ASSERT_EQ(read.result, 0);
  // count falls from 3 to the 2 items found, the third item is zeroed, and the <y> missing from
  // the second item reads as 0.
  EXPECT_EQ(read.bytes, vex_test::BytesOf(Expected(2, {7, 8}, {{5, 6}, {9, 0}})));
  // An unknown format reads like format 2 for an ordinary meta.
  EXPECT_EQ(Input("Path", xml, sizeof(Path), 0, 7).bytes, read.bytes);
}

// count asked for three items, so all three are zeroed together with start, and then count itself
// becomes 0.
TEST_F(CompositeTest, MissingCompositeIsZeroedAndItsReferCleared) {
  const Read read = Input("Path", "<Path><count>3</count></Path>", sizeof(Path));
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(read.bytes, vex_test::BytesOf(Expected(0, {0, 0}, {})));
}

TEST_F(CompositeTest, InOrderReadingGoesOnAfterTheLastMatch) {
  // In order, start is the first <start> after <count> and the items come after it. The
  // refer value 2 asks for two items: the third stays untouched.
  const std::string xml =
      "<Ordered><start><x>1</x></start><count>2</count><start><x>2</x><y>3</y></start>"
      "<points><x>4</x></points></Ordered>";
  const Read read = Input("Ordered", xml, sizeof(Path), 0, VEX_XML_FORMAT_MEMBER_NAME);
  ASSERT_EQ(read.result, 0);
  // The <start> ahead of <count> is passed over, since the search moves forward from the last
  // match. One item is found, so count becomes 1, and the second item asked for is zeroed.
  EXPECT_EQ(read.bytes, vex_test::BytesOf(Expected(1, {2, 3}, {{4, 0}}, 2)));
  // Any format other than 2 and 3 reads an in-order meta by type name.
  const std::string by_type =
      "<Ordered><count>2</count><Point><x>5</x></Point><Point><x>6</x></Point>"
      "<Point><x>7</x></Point></Ordered>";
  const Read typed = Input("Ordered", by_type, sizeof(Path), 0, 9);
  ASSERT_EQ(typed.result, 0);
  // Unlike the unordered format 1 read, start uses up the first <Point>: it gets 5 and the items
  // get 6 and 7, so no element is read twice.
  EXPECT_EQ(typed.bytes, vex_test::BytesOf(Expected(2, {5, 0}, {{6, 0}, {7, 0}}, 2)));
}

TEST_F(CompositeTest, ItemsThatDoNotFitAreCutAtTheBufferEnd) {
  const std::string xml = "<Path><count>3</count><points><x>1</x><y>2</y></points></Path>";
  // Room for the first item only: the zero fill of the others stops at the buffer's end.
  const Read read = Input("Path", xml, 24);
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(read.size, 24);
  EXPECT_EQ(As<std::int32_t>(read.bytes), 1);
}

// ---- unions ----

struct Shape {
  std::int32_t kind;
  union {
    Point point;
    std::int32_t radius;
  } u;
};
// The union is as large as its widest branch, the 8-byte Point, and starts at offset 4.
static_assert(sizeof(Shape) == 12, "Shape");

class UnionTest : public InputTest {
 protected:
  void SetUp() override {
    MetalibBuilder builder("Shapes");
    auto& point = builder.Struct("Point");
    point.Add("x", VEX_TYPE_INT);
    point.Add("y", VEX_TYPE_INT);
    auto& u = builder.Union("Body");
    // The id is the value of kind that selects this branch: 1 reads a Point, 2 reads radius.
    u.Add("point", "Point").Id(1);
    u.Add("radius", VEX_TYPE_INT).Id(2);
    // Version 5 puts this branch beyond the cut-off 4 used in the last union test.
    u.Add("later", VEX_TYPE_INT).Id(3).Version(5);
    auto& shape = builder.Struct("Shape");
    shape.Add("kind", VEX_TYPE_INT);
    shape.Add("u", "Body").Select("kind");
    Use(builder);
  }
};

TEST_F(UnionTest, SelectMemberPicksTheBranch) {
  const Read point = Input("Shape",
                           "<Shape><kind>1</kind><u><point><x>3</x><y>4</y></point></u>"
                           "</Shape>",
                           sizeof(Shape));
  ASSERT_EQ(point.result, 0);
  EXPECT_EQ(As<std::int32_t>(point.bytes, 4), 3);
  EXPECT_EQ(As<std::int32_t>(point.bytes, 8), 4);
  const Read radius =
      Input("Shape", "<Shape><kind>2</kind><u><radius>7</radius></u></Shape>", sizeof(Shape));
  ASSERT_EQ(radius.result, 0);
  EXPECT_EQ(As<std::int32_t>(radius.bytes, 4), 7);
  // The smaller branch writes its own 4 bytes and leaves the rest of the union alone.
  EXPECT_EQ(radius.bytes.substr(8), std::string(4, kFill));
}

TEST_F(UnionTest, FormatOneReadsTheBranchFromTheEnclosingElement) {
  // There is no <u> here: under format 1 the branch is looked for directly inside <Shape>, a
  // struct branch by its type name and a simple one such as radius by its member name.
  const Read point = Input("Shape", "<Shape><kind>1</kind><Point><x>3</x><y>4</y></Point></Shape>",
                           sizeof(Shape), 0, VEX_XML_FORMAT_TYPE_NAME);
  ASSERT_EQ(point.result, 0);
  EXPECT_EQ(As<std::int32_t>(point.bytes, 4), 3);
  const Read radius = Input("Shape", "<Shape><kind>2</kind><radius>7</radius></Shape>",
                            sizeof(Shape), 0, VEX_XML_FORMAT_TYPE_NAME);
  ASSERT_EQ(radius.result, 0);
  EXPECT_EQ(As<std::int32_t>(radius.bytes, 4), 7);
}

TEST_F(UnionTest, NothingSelectedOrTooNewLeavesTheUnion) {
  // Value 9 matches no branch, and 3 matches one newer than the cut-off. Both succeed without
  // writing, unlike a struct member past the cut-off, which gets its default or zeros.
  for (const char* kind : {"9", "3"}) {
    const Read read = Input(
        "Shape", std::string("<Shape><kind>") + kind + "</kind><u><later>1</later></u></Shape>",
        sizeof(Shape), 4);
    ASSERT_EQ(read.result, 0) << kind;
    EXPECT_EQ(read.bytes.substr(4), std::string(8, kFill)) << kind;
  }
}

// ---- the attribute format ----

struct Item {
  std::int32_t id;
  char name[8];
  std::int16_t level;
  std::int16_t limit;
  std::int32_t plain;
  std::int32_t tags[2];
  Point at;
};
// id 0, name 4, level 12, limit 14, plain 16, tags 20, at 28: no padding, so the byte comparison
// covers members alone.
static_assert(sizeof(Item) == 36, "Item");

TEST_F(InputTest, AttributeFormatReadsSingleValuesFromAttributes) {
  MetalibBuilder builder("Attrs");
  auto& point = builder.Struct("Point");
  point.Add("x", VEX_TYPE_INT);
  point.Add("y", VEX_TYPE_INT);
  auto& item = builder.Struct("Item");
  item.Add("id", VEX_TYPE_INT);
  item.Add("name", VEX_TYPE_STRING).Size(8);
  item.Add("level", VEX_TYPE_SMALLINT).DefaultText("3");
  item.Add("limit", VEX_TYPE_SMALLINT).Constant("CAP", 99);
  item.Add("plain", VEX_TYPE_INT);
  item.Add("tags", VEX_TYPE_INT).Count(2);
  item.Add("at", "Point");
  Use(builder);
  // Mixes both sources: single values come from attributes, while the array tags and the composite
  // at keep their own elements, and the attributes of <at> fill its members in turn. The
  // <id>77</id> element must lose against id='5'.
  const Read read = Input("Item",
                          "<Item id='5' name='sword' plain='x'><tags>1 2</tags><id>77</id>"
                          "<at x='3' y='4'/></Item>",
                          sizeof(Item), 0, VEX_XML_FORMAT_ATTRIBUTES);
  ASSERT_EQ(read.result, 0);
  Item expected;
  std::memset(&expected, kFill, sizeof expected);
  expected.id = 5;
  // Six bytes are the text and its NUL; the last two bytes of name keep the fill.
  std::memcpy(expected.name, "sword", 6);
  // level and limit have no attribute, so they fall back to their default and constant, as they
  // would without an element in the other formats.
  expected.level = 3;
  expected.limit = 99;
  // A text that is not a number becomes 0 and is not an error.
  expected.plain = 0;
  expected.tags[0] = 1;
  expected.tags[1] = 2;
  expected.at = {3, 4};
  EXPECT_EQ(read.bytes, vex_test::BytesOf(expected));

  EXPECT_EQ(
      Input("Item", "<Item name='much too long'/>", sizeof(Item), 0, VEX_XML_FORMAT_ATTRIBUTES)
          .result,
      VEX_ERR_STRING_TOO_LONG);
}

TEST_F(InputTest, AttributeFormatRefusesAReferAboveTheCount) {
  MetalibBuilder builder("AttrRefer");
  auto& rec = builder.Struct("Rec");
  rec.Add("n", VEX_TYPE_TINYUINT);
  // No count is given, so this is a single value whose presence depends on n: 1 reads it and 0
  // leaves it alone even though the attribute is there.
  rec.Add("v", VEX_TYPE_INT).Refer("n");
  Use(builder);
  const Read one = Input("Rec", "<Rec n='1' v='8'/>", 8, 0, VEX_XML_FORMAT_ATTRIBUTES);
  ASSERT_EQ(one.result, 0);
  EXPECT_EQ(As<std::int32_t>(one.bytes, 4), 8);
  const Read none = Input("Rec", "<Rec n='0' v='8'/>", 8, 0, VEX_XML_FORMAT_ATTRIBUTES);
  ASSERT_EQ(none.result, 0);
  EXPECT_EQ(none.bytes.substr(4), std::string(4, kFill));
  // In the attribute format a refer value above the count is refused, whereas the element array
  // further up had 9 cut down to 4.
  EXPECT_EQ(Input("Rec", "<Rec n='2' v='8'/>", 8, 0, VEX_XML_FORMAT_ATTRIBUTES).result,
            VEX_ERR_REFER);
}

// ---- nesting ----

// Metas L1 (one int) to L<levels>, each holding the one below it.
void NestedMetas(MetalibBuilder& builder, int levels) {
  // Each level adds a name but no bytes, so every one of these metas is 4 bytes wide and a 4-byte
  // buffer is enough at any depth.
  builder.Struct("L1").Add("v", VEX_TYPE_INT);
  for (int level = 2; level <= levels; ++level) {
    builder.Struct("L" + std::to_string(level)).Add("next", "L" + std::to_string(level - 1));
  }
}

std::string NestedXml(int levels) {
  // The outer element has the name of the meta and the inner ones that of the member, next. For 3
  // levels the result is <L3><next><next><v>77</v></next></next></L3>, with one <next> fewer than
  // there are levels.
  std::string xml = "<L" + std::to_string(levels) + ">";
  for (int level = levels; level > 1; --level) xml += "<next>";
  xml += "<v>77</v>";
  for (int level = levels; level > 1; --level) xml += "</next>";
  return xml + "</L" + std::to_string(levels) + ">";
}

TEST_F(InputTest, ThirtyTwoLevelsReadThirtyThreeDoNot) {
  MetalibBuilder builder("Deep");
  NestedMetas(builder, 33);
  Use(builder);
  // Both sides of the limit from one metalib: L32 must deliver the innermost value and L33, one
  // level more, must fail.
  const Read deep = Input("L32", NestedXml(32), 4);
  ASSERT_EQ(deep.result, 0);
  EXPECT_EQ(As<std::int32_t>(deep.bytes), 77);
  EXPECT_EQ(Input("L33", NestedXml(33), 4).result, VEX_ERR_NESTING);
}

// ---- GBK data ----

TEST_F(InputTest, GbkTextArrivesByteForByte) {
  MetalibBuilder builder("Gbk");
  auto& rec = builder.Struct("Rec");
  rec.Add("name", VEX_TYPE_STRING).Size(16);
  rec.Add("wide", VEX_TYPE_WSTRING).Size(8);
  Use(builder);
  // "Chinese text" in GBK; the document declares another encoding and is still read as GBK.
  for (const char* declaration : {"", "<?xml version='1.0' encoding='UTF-8'?>",
                                  "<?xml version='1.0' encoding='ISO-8859-1'?>"}) {
    const Read read =
        Input("Rec",
              std::string(declaration) +
                  "<Rec><name>\xD6\xD0\xCE\xC4&#x41;</name><wide>\xD6\xD0</wide></Rec>",
              24);
    ASSERT_EQ(read.result, 0) << declaration;
    // The reference &#x41; comes out as a single A after the two GBK characters. The literal is
    // split because A is a hex digit and would otherwise join the escape before it.
    EXPECT_EQ(read.bytes.substr(0, 6), B("\xD6\xD0\xCE\xC4"
                                         "A\0"))
        << declaration;
    // The wide member holds 16-bit units, low byte first: GBK D6 D0 is U+4E2D, stored as 2D 4E and
    // followed by a two-byte terminator.
    EXPECT_EQ(read.bytes.substr(16, 4), B("\x2D\x4E\0\0")) << declaration;
  }
  // A character reference above 255 does not survive the fold.
  const Read wide_ref = Input("Rec", "<Rec><name>&#x4E2D;x</name></Rec>", 24);
  ASSERT_EQ(wide_ref.result, 0);
  // The reference is replaced by a single question mark, and the text after it is kept.
  EXPECT_EQ(wide_ref.bytes.substr(0, 3), B("?x\0"));
}

// ---- reads and writes against the buffer's capacity ----

TEST_F(InputTest, EveryInstanceOffsetIsCheckedAgainstTheCapacity) {
  MetalibBuilder builder("Room");
  auto& late = builder.Struct("LateRefer");
  late.Add("vals", VEX_TYPE_INT).Count(2).Refer("n");
  // n sits at offset 8, just past the 8 bytes of vals, so a capacity of 8 holds the array but not
  // its count.
  late.Add("n", VEX_TYPE_INT);
  auto& body = builder.Union("Body");
  body.Add("a", VEX_TYPE_INT).Id(1);
  auto& late_select = builder.Struct("LateSelect");
  late_select.Add("u", "Body").Select("kind");
  late_select.Add("kind", VEX_TYPE_INT);
  auto& constant = builder.Struct("Constant");
  constant.Add("pad", VEX_TYPE_INT);
  constant.Add("c", VEX_TYPE_INT).Constant("C", 1);
  auto& wide_default = builder.Struct("WideDefault");
  // Six bytes of default for a 4-byte member: the read below is refused although the buffer has 16
  // bytes, so the member's own width is a limit too.
  wide_default.Add("s", VEX_TYPE_STRING).Size(4).Default({'a', 'b', 'c', 'd', 'e', 0});
  auto& big_string = builder.Struct("BigString");
  big_string.Add("s", VEX_TYPE_STRING).Size(32);
  auto& zeros = builder.Struct("Zeros");
  zeros.Add("v", VEX_TYPE_INT).Count(8);
  auto& far = builder.Struct("Far");
  far.Add("v", VEX_TYPE_INT).Offset(1 << 30);
  Use(builder);

  // A refer member beyond the buffer cannot be read: a bad count.
  EXPECT_EQ(Input("LateRefer", "<LateRefer><vals>1</vals></LateRefer>", 8).result, VEX_ERR_REFER);
  // A select member beyond the buffer.
  EXPECT_EQ(Input("LateSelect", "<LateSelect><u><a>1</a></u></LateSelect>", 4).result,
            VEX_ERR_NO_ROOM);
  // A constant value, a default and a zero fill that do not fit.
  const Read constant_read = Input("Constant", "<Constant><pad>1</pad></Constant>", 6);
  EXPECT_EQ(constant_read.result, VEX_ERR_NO_ROOM);
  EXPECT_EQ(constant_read.size, 4);  // how far writing got
  EXPECT_EQ(Input("WideDefault", "<WideDefault/>", 16).result, VEX_ERR_NO_ROOM);
  // The two values fit, but the six items left need 24 bytes of zeros and 8 remain.
  EXPECT_EQ(Input("Zeros", "<Zeros><v>1 2</v></Zeros>", 16).result, VEX_ERR_NO_ROOM);
  // A string whose reserved room is larger than the room left, even for a short text.
  const Read big = Input("BigString", "<BigString><s>ab</s></BigString>", 16);
  EXPECT_EQ(big.result, VEX_ERR_NO_ROOM);
  // The room is checked before anything is copied, so not even the two letters arrive.
  EXPECT_EQ(big.bytes, std::string(16, kFill));
  // A member placed far beyond the buffer.
  EXPECT_EQ(Input("Far", "<Far><v>1</v></Far>", 16).result, VEX_ERR_NO_ROOM);
}

TEST_F(InputTest, UnknownTypeIdsConvertNothing) {
  // Ids outside the type table (negative ones too) are simple values without a conversion,
  // whatever their meta offset says.
  MetalibBuilder builder("Odd");
  auto& rec = builder.Struct("Rec");
  rec.Add("a", VEX_TYPE_INT);
  rec.Add("b", VEX_TYPE_INT);
  rec.Add("c", VEX_TYPE_INT);
  // The members are built with a valid type and then patched in the finished image, which has to
  // happen before the image is handed over for loading.
  std::vector<std::uint8_t> image = builder.Build();
  vex_test::ImageEditor editor(&image);
  // Members b and c get type ids below and above the known range, and b also gets a huge meta
  // offset, which must not be followed.
  editor.Set<std::int32_t>(editor.entry(0, 1) + 8, -3);
  editor.Set<std::int32_t>(editor.entry(0, 1) + 116, 0x7FFFFF00);
  editor.Set<std::int32_t>(editor.entry(0, 2) + 8, 99);
  UseImage(image);
  // The document carries the same values as attributes and as elements, so one text serves all
  // three formats.
  for (const int format : {1, 2, 3}) {
    const Read read =
        Input("Rec", "<Rec a='1' b='2' c='3'><a>1</a><b>2</b><c>3</c></Rec>", 12, 0, format);
    ASSERT_EQ(read.result, 0) << format;
    EXPECT_EQ(As<std::int32_t>(read.bytes), 1) << format;
    EXPECT_EQ(read.bytes.substr(4), std::string(8, kFill)) << format;
  }
}

// ---- metas of a kind the readers do not know ----

// The image used in place, as the compiled-in metalib is: the loader would refuse most of these
// (see the load-time checks), but a caller may hand any meta straight to the input.
struct KindCase {
  const char* name;
  int table_index;  // 0 Point, 1 Rec
  std::int32_t kind;
  // The return code for this row. The second row, an ordinary struct, is the control that shows
  // the same image reads well when its kind is left right.
  int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase; without it a failing row would be printed as raw bytes.
void PrintTo(const KindCase& row, std::ostream* out) { *out << row.name; }

const KindCase kKindCases[] = {
    {"top meta a union", 1, 0, VEX_ERR_BAD_ARGUMENT},
    {"top meta a struct", 1, 1, 0},
    {"top meta of kind 2", 1, 2, VEX_ERR_BAD_ARGUMENT},
    {"top meta of kind -1", 1, -1, VEX_ERR_BAD_ARGUMENT},
    {"top meta of kind 0x7fffffff", 1, 0x7FFFFFFF, VEX_ERR_BAD_ARGUMENT},
    {"member's meta of kind 2", 0, 2, VEX_ERR_BAD_ARGUMENT},
    {"member's meta of kind -1", 0, -1, VEX_ERR_BAD_ARGUMENT},
    {"struct member's meta a union", 0, 0, VEX_ERR_BAD_ARGUMENT},
};

// Patches the kind of one meta in a built image and reads through a pointer into that image,
// without the loader in between.
class MetaKindTest : public ::testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override {
    MetalibBuilder builder("Kinds");
    auto& point = builder.Struct("Point");
    point.Add("x", VEX_TYPE_INT);
    point.Add("y", VEX_TYPE_INT);
    auto& rec = builder.Struct("Rec");
    rec.Add("a", VEX_TYPE_INT);
    rec.Add("b", VEX_TYPE_INT);
    rec.Add("at", "Point");
    image_ = builder.Build();
    vex_test::ImageEditor editor(&image_);
    // Index 0 changes the meta of the member at, index 1 the top meta. In the last table row the
    // member is still declared as a struct while its meta says union, and that mismatch is
    // refused.
    editor.Set<std::int32_t>(editor.meta(GetParam().table_index) + 16, GetParam().kind);
    // The read starts at Rec in every row. The pointer leads into image_, so the vector must not
    // be resized or reassigned afterwards; edits in place are fine and show through it.
    meta_ = reinterpret_cast<const vex_meta*>(image_.data() + editor.meta(1));
  }

  // The buffer after the read; a refused read leaves the fill and the size as they were.
  void ExpectOutcome(int result, const vex_host_data& data, const std::string& buffer) const {
    EXPECT_EQ(result, GetParam().expected);
    if (GetParam().expected == 0) {
      const std::int32_t values[] = {1, 2, 3, 4};
      EXPECT_EQ(buffer, vex_test::BytesOf(values));
      EXPECT_EQ(data.size, 16);
    } else {
      // This holds for a bad kind in the member at as well: a and b come first in the struct, yet
      // they are not written, so the kinds are checked before any output.
      EXPECT_EQ(buffer, std::string(kCapacity, kFill));
      EXPECT_EQ(data.size, kCapacity);
    }
  }

  // Exactly the size of Rec: a, b and the two ints of at.
  static constexpr int kCapacity = 16;
  const std::string xml_ = "<Rec><a>1</a><b>2</b><at><x>3</x><y>4</y></at></Rec>";
  std::vector<std::uint8_t> image_;
  const vex_meta* meta_ = nullptr;
};

TEST_P(MetaKindTest, OnlyStructsOfKnownKindsAreRead) {
  vex_test::TempDir dir;
  const std::string path = dir.Write("data.xml", xml_);
  std::string buffer(kCapacity, kFill);
  vex_host_data data{&buffer[0], kCapacity};
  // data and buffer are passed by reference, so the checks see them as the finished call left
  // them, whatever order the arguments are evaluated in.
  ExpectOutcome(vex_input_file(meta_, &data, path.c_str(), 0, VEX_XML_FORMAT_MEMBER_NAME), data,
                buffer);

  // The same read from an already parsed tree, which must end the same way as the read from a
  // file.
  vex_xml_tree* tree = nullptr;
  ASSERT_EQ(vex_xml_parse_memory(&tree, xml_.data(), xml_.size(), "data", nullptr), 0);
  std::string again(kCapacity, kFill);
  vex_host_data tree_data{&again[0], kCapacity};
  ExpectOutcome(
      vex_input_tree(meta_, &tree_data, vex_xml_tree_root(tree), 0, VEX_XML_FORMAT_MEMBER_NAME),
      tree_data, again);
  // ExpectOutcome uses EXPECT checks and no ASSERT, so a failure there does not return from the
  // test before the tree is freed.
  vex_xml_tree_free(tree);

  // The refusal comes before the version check, which would zero the data size.
  vex_test::ImageEditor editor(&image_);
  // Raises the base version of Rec to 5, so cut-off 1 is too old for it. meta_ points into the
  // same image and sees the change.
  editor.Set<std::int32_t>(editor.meta(1) + 8, 5);
  std::string old(kCapacity, kFill);
  vex_host_data old_data{&old[0], kCapacity};
  // The control row now fails on the version; the others must still report their kind.
  const int expected = GetParam().expected == 0 ? VEX_ERR_CUTOFF_VERSION : GetParam().expected;
  EXPECT_EQ(vex_input_file(meta_, &old_data, path.c_str(), 1, VEX_XML_FORMAT_MEMBER_NAME),
            expected);
  EXPECT_EQ(old_data.size, GetParam().expected == 0 ? 0 : kCapacity);
  EXPECT_EQ(old, std::string(kCapacity, kFill));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MetaKindTest, ::testing::ValuesIn(kKindCases));

// Each money item is 4 bytes wide, so the three items take offsets 4 to 16.
TEST_F(InputTest, MoneyStepsOverItsOwnWidth) {
  MetalibBuilder builder("Money");
  auto& rec = builder.Struct("Rec");
  rec.Add("a", VEX_TYPE_INT);
  rec.Add("m", VEX_TYPE_MONEY).Count(3);
  Use(builder);
  const Read read = Input("Rec", "<Rec><a>1</a><m>5 6</m></Rec>", 64);
  ASSERT_EQ(read.result, 0);
  // Money converts nothing; the missing third item is zeroed in its own place.
  EXPECT_EQ(read.bytes.substr(4, 8), std::string(8, kFill));
  // The two tokens count as found even though nothing is stored for them, so the zero fill starts
  // at the third item, 4 + 2 * 4 = 12.
  EXPECT_EQ(read.bytes.substr(12, 4), std::string(4, '\0'));
  EXPECT_EQ(read.size, 16);
}

}  // namespace
