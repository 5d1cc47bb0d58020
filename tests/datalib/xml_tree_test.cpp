// The element tree over Expat, the GBK pass-through and the parse-failure messages.
#include <thread>

#include "test_support.h"
#include "xml_tree_impl.h"

namespace {

struct ParserDeleter {
  void operator()(vex_xml_parser* parser) const { vex_xml_parser_free(parser); }
};
struct TreeDeleter {
  void operator()(vex_xml_tree* tree) const { vex_xml_tree_free(tree); }
};
using ParserPtr = std::unique_ptr<vex_xml_parser, ParserDeleter>;
using TreePtr = std::unique_ptr<vex_xml_tree, TreeDeleter>;

// The tree is taken out before the parser is freed on return, so it outlives its parser. The
// checks in here do not stop the test.
TreePtr ParsePlain(const std::string& xml, bool trim = true) {
  ParserPtr parser(vex_xml_parser_create());
  EXPECT_TRUE(parser);
  vex_xml_parser_ignore_whitespaces(parser.get(), trim ? 1 : 0);
  EXPECT_EQ(vex_xml_parser_load_buffer(parser.get(), xml.data(), xml.size()), 1);
  return TreePtr(vex_xml_parser_take_tree(parser.get()));
}

std::vector<std::string> ChildNames(const vex_xml_element* element) {
  std::vector<std::string> names;
  // A null second argument asks for the first child. Each later call passes the child found
  // before, and null ends the walk.
  for (const vex_xml_element* child = vex_xml_element_next(element, nullptr); child != nullptr;
       child = vex_xml_element_next(element, child)) {
    names.push_back(vex_xml_element_name(child));
  }
  return names;
}

TEST(XmlTree, ElementsTextsAndAttributesInDocumentOrder) {
  const TreePtr tree = ParsePlain(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<root z=\"1\" a=\"2\" m=\"3\">\n"
      "  <b>  two words \t\r\n</b>\n"
      "  <a/>\n"
      "  <b>   </b>\n"
      "  <c>x<d>inner</d>y</c>\n"
      "</root>");
  ASSERT_TRUE(tree);
  EXPECT_STREQ(vex_xml_tree_xml_version(tree.get()), "1.0");
  EXPECT_STREQ(vex_xml_tree_encoding(tree.get()), "UTF-8");
  EXPECT_EQ(vex_xml_tree_standalone(tree.get()), 1);
  const vex_xml_element* root = vex_xml_tree_root(tree.get());
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(vex_xml_element_name(root), "root");
  EXPECT_EQ(vex_xml_element_contents(root), nullptr);  // only white space between the children
  EXPECT_EQ(vex_xml_element_parent(root), nullptr);

  std::vector<std::string> attributes;
  for (const vex_xml_attribute* a = vex_xml_attribute_next(root, nullptr); a != nullptr;
       a = vex_xml_attribute_next(root, a)) {
    attributes.push_back(std::string(vex_xml_attribute_name(a)) + "=" + vex_xml_attribute_value(a));
  }
  // The expected order z, a, m is the order as written, so attributes that came back sorted by
  // name would fail here.
  EXPECT_EQ(attributes, (std::vector<std::string>{"z=1", "a=2", "m=3"}));
  EXPECT_EQ(vex_xml_attribute_count(root), 3u);
  EXPECT_STREQ(vex_xml_attribute_value(vex_xml_attribute_by_name(root, "m")), "3");
  EXPECT_EQ(vex_xml_attribute_by_name(root, "M"), nullptr);

  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b", "a", "b", "c"}));
  EXPECT_EQ(vex_xml_element_count(root), 4u);
  const vex_xml_element* b = vex_xml_element_by_name(root, "b");
  ASSERT_EQ(b, vex_xml_element_by_index(root, 0));
  // Trimming cuts the white space at both ends and leaves the blank between the words.
  EXPECT_STREQ(vex_xml_element_contents(b), "two words");
  // The search starts behind the given element, so it passes over a and finds the child at index
  // 2.
  const vex_xml_element* second_b = vex_xml_element_next_by_name(b, "b");
  ASSERT_EQ(second_b, vex_xml_element_by_index(root, 2));
  EXPECT_EQ(vex_xml_element_contents(second_b), nullptr);  // all white: absent
  EXPECT_EQ(vex_xml_element_next_by_name(second_b, "b"), nullptr);
  EXPECT_EQ(vex_xml_element_contents(vex_xml_element_by_name(root, "a")), nullptr);
  const vex_xml_element* c = vex_xml_element_by_name(root, "c");
  EXPECT_STREQ(vex_xml_element_contents(c), "xy");
  EXPECT_EQ(vex_xml_element_parent(c), root);
  EXPECT_STREQ(vex_xml_element_contents(vex_xml_element_by_name(c, "d")), "inner");
  EXPECT_EQ(vex_xml_element_by_name(root, "B"), nullptr);
  // Four children have the indexes 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(vex_xml_element_by_index(root, 4), nullptr);
  EXPECT_EQ(vex_xml_element_next(c, b), nullptr);  // b is not a child of c
}

// Names of every length up to past one key word, each next to one that differs only in its
// last byte: a search finds each, and the key of a known length is the byte-wise key.
TEST(XmlTree, NamesOfEveryLengthAreKeptApart) {
  const std::string alphabet = "abcdefghijkl";
  std::string xml = "<root>";
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= alphabet.size(); ++length) {
    std::string name = alphabet.substr(0, length);
    std::string twin = name;
    // At length 3 the pair is abc and abz, at length 1 it is a and z. The alphabet itself has no
    // z, so the 24 names all differ.
    twin.back() = 'z';
    for (const std::string& each : {name, twin}) {
      xml += "<" + each + ">" + each + "</" + each + ">";
      names.push_back(each);
      EXPECT_EQ(vex_xml_store::NameKey(each.c_str(), each.size()),
                vex_xml_store::NameKey(each.c_str()))
          << each;
    }
  }
  const TreePtr tree = ParsePlain(xml + "</root>");
  ASSERT_TRUE(tree);
  const vex_xml_element* root = vex_xml_tree_root(tree.get());
  EXPECT_EQ(ChildNames(root), names);
  for (const std::string& name : names) {
    // Each element has its own name as its text, so a search that stopped at the twin would show
    // the wrong text.
    EXPECT_STREQ(vex_xml_element_contents(vex_xml_element_by_name(root, name.c_str())),
                 name.c_str());
  }
}

// A name is first looked for where the same name stood last time; documents whose shape
// changes from one element to the next keep every name as written.
TEST(XmlTree, NamesFollowTheDocumentWhenItsShapeChanges) {
  const TreePtr tree = ParsePlain(
      "<r><a><b/><c/></a><a><c/><b/></a><a><b/><b/><c/></a><a/><a><c/></a><b><a/></b><ab/></r>");
  ASSERT_TRUE(tree);
  const vex_xml_element* root = vex_xml_tree_root(tree.get());
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "a", "a", "a", "a", "b", "ab"}));
  // One list for each child of the root, in order. A child without elements adds an empty list, so
  // the fourth a and the ab keep their places in the comparison.
  std::vector<std::vector<std::string>> grandchildren;
  for (const vex_xml_element* child = vex_xml_element_next(root, nullptr); child != nullptr;
       child = vex_xml_element_next(root, child)) {
    grandchildren.push_back(ChildNames(child));
  }
  EXPECT_EQ(grandchildren, (std::vector<std::vector<std::string>>{
                               {"b", "c"}, {"c", "b"}, {"b", "b", "c"}, {}, {"c"}, {"a"}, {}}));
}

TEST(XmlTree, TrimmingCanBeOff) {
  const TreePtr tree = ParsePlain("<r><a>  x </a><b> </b></r>", false);
  ASSERT_TRUE(tree);
  const vex_xml_element* root = vex_xml_tree_root(tree.get());
  // With trimming on, these two texts would be "x" and null; here the blanks stay, also in a text
  // that is nothing else.
  EXPECT_STREQ(vex_xml_element_contents(vex_xml_element_by_name(root, "a")), "  x ");
  EXPECT_STREQ(vex_xml_element_contents(vex_xml_element_by_name(root, "b")), " ");
  // Without an XML declaration the version is null and standalone is -1, which keeps "not given"
  // apart from the 1 that yes gives.
  EXPECT_EQ(vex_xml_tree_xml_version(tree.get()), nullptr);
  EXPECT_EQ(vex_xml_tree_standalone(tree.get()), -1);
}

TEST(XmlTree, FilesAreReadInChunks) {
  // A document several chunks long, with a text across a chunk boundary.
  std::string xml = "<r>";
  // Each attribute holds the size of the document so far. The loop ends only when three chunks are
  // full, so the file cannot be read in one go.
  while (xml.size() < 3 * VEX_XML_CHUNK_SIZE)
    xml += "<i n=\"" + std::to_string(xml.size()) + "\"/>";
  xml += "<long>" + std::string(VEX_XML_CHUNK_SIZE, 'x') + "</long></r>";
  const vex_test::TempDir dir;
  const std::string path = dir.Write("big.xml", xml);
  ParserPtr parser(vex_xml_parser_create());
  ASSERT_EQ(vex_xml_parser_load_file(parser.get(), path.c_str()), 1);
  const TreePtr tree(vex_xml_parser_take_tree(parser.get()));
  const TreePtr expected = ParsePlain(xml);
  const vex_xml_element* root = vex_xml_tree_root(tree.get());
  ASSERT_EQ(vex_xml_element_count(root), vex_xml_element_count(vex_xml_tree_root(expected.get())));
  EXPECT_EQ(std::string(vex_xml_element_contents(vex_xml_element_by_name(root, "long"))),
            std::string(VEX_XML_CHUNK_SIZE, 'x'));
}

TEST(XmlTree, ErrorsAreKeptWithTheirTexts) {
  // These steps share one parser, and their order matters. The missing file leaves the parser
  // usable, so the bad document still gets as far as Expat. That failed reading uses the parser
  // up, and a good document is then refused with VEX_XML_USED. vex_xml_error_code takes no parser:
  // it tells of the latest call, so it is read before the next one.
  ParserPtr parser(vex_xml_parser_create());
  EXPECT_EQ(vex_xml_parser_take_tree(parser.get()), nullptr);
  EXPECT_EQ(vex_xml_error_code(), VEX_XML_NO_TREE);
  EXPECT_EQ(vex_xml_parser_load_file(parser.get(), "/nonexistent/file.xml"), 0);
  EXPECT_EQ(vex_xml_error_code(), VEX_XML_IO);

  const std::string bad = "<r><a></r>";
  EXPECT_EQ(vex_xml_parser_load_buffer(parser.get(), bad.data(), bad.size()), 0);
  EXPECT_EQ(vex_xml_error_code(), VEX_XML_EXPAT);
  EXPECT_EQ(XML_GetErrorCode(vex_xml_parser_expat(parser.get())), XML_ERROR_TAG_MISMATCH);
  EXPECT_EQ(vex_xml_parser_take_tree(parser.get()), nullptr);  // no half-built tree

  const std::string good = "<r/>";
  EXPECT_EQ(vex_xml_parser_load_buffer(parser.get(), good.data(), good.size()), 0);
  EXPECT_EQ(vex_xml_error_code(), VEX_XML_USED);
  EXPECT_EQ(vex_xml_parser_load_buffer(nullptr, good.data(), good.size()), 0);
  EXPECT_EQ(vex_xml_error_code(), VEX_XML_BAD_ARGUMENT);

  for (int code = 0; code < VEX_XML_ERROR_COUNT; ++code) {
    EXPECT_NE(vex_xml_error_string(code), nullptr);
    EXPECT_GT(std::strlen(vex_xml_error_string(code)), 0u);
  }
  EXPECT_STREQ(vex_xml_error_string(99), "unknown error");
  EXPECT_STREQ(vex_xml_error_string(-1), "unknown error");
}

TEST(XmlTree, ExternalEntitiesAreNeverFetched) {
  const vex_test::TempDir dir;
  const std::string secret = dir.Write("secret.txt", "TOP-SECRET");
  // The external entity names a file that exists, so fetching it would put its text behind the
  // bar. The result "inside|" shows that the internal entity is expanded and the external one is
  // left out without failing the parse.
  const std::string xml = "<!DOCTYPE r [<!ENTITY ext SYSTEM \"file://" + secret +
                          "\"> <!ENTITY own \"inside\">]><r>&own;|&ext;</r>";
  vex_xml_tree* tree = nullptr;
  ASSERT_EQ(vex_xml_parse_memory(&tree, xml.data(), xml.size(), "doc", nullptr), 0);
  EXPECT_STREQ(vex_xml_element_contents(vex_xml_tree_root(tree)), "inside|");
  vex_xml_tree_free(tree);
}

// ---- GBK pass-through ----

// ---- the tree's storage under AddressSanitizer ----

#if defined(__SANITIZE_ADDRESS__)
#define VEX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC defines __SANITIZE_ADDRESS__, Clang answers through __has_feature. The feature test is
// nested because a preprocessor without __has_feature could not parse the call in the same
// condition.
#define VEX_TEST_ASAN 1
#endif
#endif

#if defined(VEX_TEST_ASAN)
// The write is volatile, so the optimizer cannot drop it although nothing reads the byte
// afterwards.
void WriteByte(const void* at) { *static_cast<volatile char*>(const_cast<void*>(at)) = 'z'; }
#endif

// The tree's blocks hold many pieces; a write one byte past any of them must still be reported.
TEST(XmlTreeStoreDeathTest, AByteWrittenPastAPieceIsReported) {
#if defined(VEX_TEST_ASAN)
  const TreePtr tree = ParsePlain("<root><a k='v' l='w'>x</a><b>x&amp;y</b><c/></root>");
  ASSERT_TRUE(tree);
  const vex_xml_element* root = vex_xml_tree_root(tree.get());
  const vex_xml_element* a = vex_xml_element_by_name(root, "a");
  const vex_xml_element* b = vex_xml_element_by_name(root, "b");
  ASSERT_STREQ(vex_xml_element_contents(b), "x&y");  // grown in place from three pieces
  const char* name = vex_xml_element_name(a);
  const char* text = vex_xml_element_contents(a);
  const char* value = vex_xml_attribute_value(vex_xml_attribute_by_name(a, "l"));
  const char* grown = vex_xml_element_contents(b);
  const vex_xml_attribute* attributes = vex_xml_attribute_next(a, nullptr);
  // Every piece itself, its NUL included, is writable.
  for (const char* piece : {name, text, value, grown}) WriteByte(piece + std::strlen(piece));
  // The loop above put a z over each terminating NUL, so strlen no longer works on these strings
  // and the offsets are written out. "a", "x" and "w" take two bytes with their NUL, which makes +
  // 2 the first byte past them; "x&y" takes four, hence + 4. Each of these writes happens in a
  // child process, so this process goes on.
  EXPECT_DEATH(WriteByte(name + 2), "AddressSanitizer: use-after-poison");
  EXPECT_DEATH(WriteByte(text + 2), "AddressSanitizer: use-after-poison");
  EXPECT_DEATH(WriteByte(value + 2), "AddressSanitizer: use-after-poison");
  EXPECT_DEATH(WriteByte(grown + 4), "AddressSanitizer: use-after-poison");
  // The pointer steps by whole vex_xml_attribute records: element a has two attributes, and + 3
  // lands three records after the first.
  EXPECT_DEATH(WriteByte(attributes + 3), "AddressSanitizer: use-after-poison");
  // Past the last element of the pool.
  const vex_xml_element* last = vex_xml_element_by_name(root, "c");
  EXPECT_DEATH(WriteByte(last + 1), "AddressSanitizer: use-after-poison");
#else
  GTEST_SKIP() << "needs AddressSanitizer";
#endif
}

// The blocks of a freed tree wait for the next tree, poisoned until they are handed out again.
TEST(XmlTreeStoreDeathTest, AFreedTreeIsNotReadable) {
#if defined(VEX_TEST_ASAN)
  TreePtr tree = ParsePlain("<root><a>x</a></root>");
  ASSERT_TRUE(tree);
  const char* text =
      vex_xml_element_contents(vex_xml_element_by_name(vex_xml_tree_root(tree.get()), "a"));
  tree.reset();
  // The report has to be use-after-poison and not heap-use-after-free: that shows the block was
  // kept for reuse instead of going back to the allocator.
  EXPECT_DEATH(WriteByte(text), "AddressSanitizer: use-after-poison");
#else
  GTEST_SKIP() << "needs AddressSanitizer";
#endif
}

TEST(GbkPassThrough, HandlerAnswersGbkWithTheIdentity) {
  for (const char* name : {"GBK", "gbk", "GB2312", "gb2312"}) {
    XML_Encoding info;
    // The filler makes a forgotten field visible: 0x55 bytes match neither the identity map nor
    // the null pointers checked below.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(vex_xml_gbk_encoding_handler(nullptr, name, &info), 1) << name;
    // Each byte stands for the code point of the same number. Byte D6 is thus read as U+00D6,
    // which Expat hands out as the UTF-8 bytes C3 96, and folding turns those two back into the
    // one byte D6.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(info.map[i], i);
    EXPECT_EQ(info.data, nullptr);
    EXPECT_EQ(info.convert, nullptr);
    EXPECT_EQ(info.release, nullptr);
  }
  XML_Encoding info;
  EXPECT_EQ(vex_xml_gbk_encoding_handler(nullptr, "BIG5", &info), 0);
  // GBK2 shows that a name must match to its end; beginning with GBK is not enough.
  EXPECT_EQ(vex_xml_gbk_encoding_handler(nullptr, "GBK2", &info), 0);
}

std::string Fold(std::string text) {
  // Exactly the string and its NUL, so that any read past the end is caught.
  std::vector<char> bytes(text.begin(), text.end());
  bytes.push_back('\0');
  // The fold works in place and returns the new length. A whole sequence shrinks to one byte, so
  // the text never outgrows its buffer, and the returned length must agree with where the new NUL
  // stands.
  const std::size_t length = vex_xml_fold_string(bytes.data());
  EXPECT_EQ(length, std::strlen(bytes.data()));
  return std::string(bytes.data(), length);
}

TEST(GbkPassThrough, FoldDecodesWholeSequences) {
  EXPECT_EQ(Fold("plain ascii"), "plain ascii");
  // C3 96 carries 3 * 64 + 0x16 = 0xD6. The next check takes 0x80 and 0xFF, the lowest and the
  // highest value that a two-byte sequence can carry and still fit into a byte.
  EXPECT_EQ(Fold("\xC3\x96\xC3\x90"), "\xD6\xD0");  // the UTF-8 of U+00D6 U+00D0
  EXPECT_EQ(Fold("\xC2\x80\xC3\xBF"), "\x80\xFF");
  // The literal is split because in "\xADb" the b would be read as one more hex digit.
  EXPECT_EQ(Fold("a\xE4\xB8\xAD"
                 "b"),
            "a?b");  // U+4E2D does not fit a byte
  EXPECT_EQ(Fold("\xF0\x9F\x98\x80!"), "?!");
  EXPECT_EQ(Fold("x\xC3"), "x?");  // cut short at the end: no step past the NUL
  EXPECT_EQ(Fold("\xE4\xB8"), "?");
  EXPECT_EQ(Fold("\x80z"), "?z");  // a stray continuation byte
  EXPECT_EQ(Fold(""), "");
  EXPECT_EQ(vex_xml_fold_string(nullptr), 0u);
}

TEST(GbkPassThrough, FoldFindsASequenceAtEveryPlace) {
  // Plain strings are passed over by words; a sequence anywhere in them must still be seen.
  for (std::size_t length = 0; length <= 20; ++length) {
    // Lengths up to 20 give more than two words of eight bytes, and the inner loop moves the
    // sequence through each position, so it also lies across the border between two words.
    const std::string plain(length, 'a');
    EXPECT_EQ(Fold(plain), plain) << length;
    for (std::size_t at = 0; at < length; ++at) {
      // The input is one byte longer than the result: for length 3 and place 1, the bytes a C3 96
      // a must become a D6 a.
      std::string folded = plain;
      folded[at] = '\xD6';
      EXPECT_EQ(Fold(plain.substr(0, at) + "\xC3\x96" + plain.substr(at + 1)), folded)
          << length << " " << at;
    }
  }
}

TEST(GbkPassThrough, FileBytesReachTheTreeUnchanged) {
  // Every byte pair that GBK uses, in a text, an attribute and an element name.
  std::string text;
  // The loops take a sample of the pairs: lead bytes from 0x81 in steps of 7, trail bytes from
  // 0x40 in steps of 13. The quote, & and < all lie below 0x40, so no trail byte can end the text
  // or the attribute value early.
  for (int lead = 0x81; lead <= 0xFE; lead += 7) {
    for (int trail = 0x40; trail <= 0xFE; trail += 13) {
      if (trail == 0x7F) continue;
      text += static_cast<char>(lead);
      text += static_cast<char>(trail);
    }
  }
  // The declaration names UTF-8, yet these bytes are not valid UTF-8. The load can succeed only
  // because the declared encoding is not the one used.
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r v=\"" + text +
                          "\"><n\xC4\xFA>" + text + "</n\xC4\xFA><e>&#xE9;&#x4E2D;</e></r>";
  vex_xml_tree* tree = nullptr;
  ASSERT_EQ(vex_xml_parse_memory(&tree, xml.data(), xml.size(), "gbk.xml", nullptr), 0);
  const vex_xml_element* root = vex_xml_tree_root(tree);
  EXPECT_EQ(std::string(vex_xml_attribute_value(vex_xml_attribute_by_name(root, "v"))), text);
  const vex_xml_element* named = vex_xml_element_by_name(root, "n\xC4\xFA");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(std::string(vex_xml_element_contents(named)), text);
  // A character reference up to 255 becomes that byte; above it, one replacement byte.
  EXPECT_STREQ(vex_xml_element_contents(vex_xml_element_by_name(root, "e")), "\xE9?");
  vex_xml_tree_free(tree);
}

TEST(GbkPassThrough, CollapsingAFinishedTreeMatchesFoldingOnTheWay) {
  const std::string xml = "<r \xC4\xFA='\xB0\xA1'><n>\xD6\xD0 &#x4E2D;</n><n\xC4\xFA/></r>";
  ParserPtr raw(vex_xml_parser_create());
  vex_xml_parser_ignore_whitespaces(raw.get(), 1);
  // This parser reads GBK through the identity but does not fold, so its tree holds UTF-8: D6 D0
  // stands there as C3 96 C3 90, and U+4E2D keeps its three bytes. vex_xml_collapse_tree then does
  // to the finished tree what vex_xml_parse_memory has done by the time it returns.
  vex_xml_use_encoding(raw.get(), "GBK");
  ASSERT_EQ(vex_xml_parser_load_buffer(raw.get(), xml.data(), xml.size()), 1);
  const TreePtr collapsed(vex_xml_parser_take_tree(raw.get()));
  const vex_xml_element* root = vex_xml_tree_root(collapsed.get());
  EXPECT_STREQ(vex_xml_element_contents(vex_xml_element_by_index(root, 0)),
               "\xC3\x96\xC3\x90 \xE4\xB8\xAD");
  vex_xml_collapse_tree(collapsed.get());

  vex_xml_tree* folded = nullptr;
  ASSERT_EQ(vex_xml_parse_memory(&folded, xml.data(), xml.size(), "doc", nullptr), 0);
  const vex_xml_element* other = vex_xml_tree_root(folded);
  EXPECT_STREQ(vex_xml_attribute_name(vex_xml_attribute_next(root, nullptr)), "\xC4\xFA");
  EXPECT_STREQ(vex_xml_attribute_value(vex_xml_attribute_by_name(other, "\xC4\xFA")), "\xB0\xA1");
  for (std::size_t i = 0; i < 2; ++i) {
    const vex_xml_element* a = vex_xml_element_by_index(root, i);
    const vex_xml_element* b = vex_xml_element_by_index(other, i);
    EXPECT_STREQ(vex_xml_element_name(a), vex_xml_element_name(b));
    // The second element has no text, so both trees must give null there and not an empty string.
    EXPECT_EQ(vex_xml_element_contents(a) == nullptr, vex_xml_element_contents(b) == nullptr);
  }
  EXPECT_STREQ(vex_xml_element_contents(vex_xml_element_by_index(other, 0)), "\xD6\xD0 ?");
  EXPECT_EQ(vex_xml_element_by_name(other, "n\xC4\xFA"), vex_xml_element_by_index(other, 1));
  vex_xml_tree_free(folded);
}

// ---- reading GBK with Expat's ISO-8859-1 decoder ----

// Everything a reading gives, in one text: the result, the error and its place, or the
// declaration and the whole tree.
void DumpElement(const vex_xml_element* element, std::string* out) {
  *out += "<" + std::string(vex_xml_element_name(element));
  for (const vex_xml_attribute* a = vex_xml_attribute_next(element, nullptr); a != nullptr;
       a = vex_xml_attribute_next(element, a)) {
    *out += " " + std::string(vex_xml_attribute_name(a)) + "=" + vex_xml_attribute_value(a);
  }
  const char* text = vex_xml_element_contents(element);
  *out += text != nullptr ? ">" + std::string(text) : ">(none)";
  for (const vex_xml_element* child = vex_xml_element_next(element, nullptr); child != nullptr;
       child = vex_xml_element_next(element, child)) {
    DumpElement(child, out);
  }
  *out += "</>";
}

std::string Outcome(vex_xml_parser* parser, int loaded) {
  // The error code goes into the text before the tree is taken, because vex_xml_parser_take_tree
  // sets an error of its own when there is no tree.
  std::string out =
      "loaded " + std::to_string(loaded) + ", error " + std::to_string(vex_xml_error_code());
  if (loaded == 0) {
    // Code and place come from the Expat parser that the tree parser holds now. After a document
    // was read twice, that has to be the one of the second reading, or the outcomes would differ.
    XML_Parser expat = vex_xml_parser_expat(parser);
    return out + ", expat " + std::to_string(XML_GetErrorCode(expat)) + " at " +
           std::to_string(XML_GetCurrentLineNumber(expat)) + ":" +
           std::to_string(XML_GetCurrentColumnNumber(expat));
  }
  const TreePtr tree(vex_xml_parser_take_tree(parser));
  const char* version = vex_xml_tree_xml_version(tree.get());
  const char* encoding = vex_xml_tree_encoding(tree.get());
  out += ", declared " + std::string(version != nullptr ? version : "-") + " " +
         (encoding != nullptr ? encoding : "-") + " " +
         std::to_string(vex_xml_tree_standalone(tree.get())) + ", ";
  const vex_xml_element* root = vex_xml_tree_root(tree.get());
  if (root != nullptr) DumpElement(root, &out);
  return out;
}

// A tree parser as the data input makes it, and the same parser kept to the forced encoding.
ParserPtr InputParser(bool shortcut) {
  ParserPtr parser(vex_xml_create_parser());
  if (!shortcut) {
    // The last argument 0 switches the ISO-8859-1 attempt off; the counting test below passes 1 to
    // leave it on.
    vex_xml_parser_force_encoding(parser.get(), "GBK", vex_xml_gbk_encoding_handler, 0);
  }
  return parser;
}

// A pipe that holds the document, as a stream that cannot seek back.
class PipeStream {
 public:
  explicit PipeStream(std::string bytes) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    stream_ = fdopen(fds[0], "rb");
    // Writing needs its own thread because a pipe holds a limited amount: a document larger than
    // that would block in write before anyone reads. The lambda owns the bytes and the descriptor,
    // so the thread needs nothing from the caller's scope.
    writer_ = std::thread([fd = fds[1], bytes = std::move(bytes)] {
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
      }
      // Closing the write end is what gives the reader its end of file; without it the load would
      // keep waiting for more.
      close(fd);
    });
  }
  ~PipeStream() {
    // The join has to come first. If the read end were closed while the thread still writes, the
    // write would raise SIGPIPE, which by default ends the program.
    writer_.join();
    std::fclose(stream_);
  }
  std::FILE* stream() const { return stream_; }

 private:
  std::FILE* stream_ = nullptr;
  std::thread writer_;
};

// The roads differ in how a second reading can start: a file can be read again from its beginning,
// while the bytes taken from a pipe are gone.
enum class Road { kBuffer, kFile, kPipe };

std::string ReadThrough(Road road, const std::string& xml, bool shortcut) {
  // Each call makes a new parser, since one that has read a document refuses the next.
  const ParserPtr parser = InputParser(shortcut);
  int loaded = 0;
  if (road == Road::kBuffer) {
    loaded = vex_xml_parser_load_buffer(parser.get(), xml.data(), xml.size());
  } else if (road == Road::kFile) {
    const vex_test::TempDir dir;
    // The folder must live until the load returns, as its destructor removes the file.
    loaded = vex_xml_parser_load_file(parser.get(), dir.Write("doc.xml", xml).c_str());
  } else {
    const PipeStream pipe(xml);
    loaded = vex_xml_parser_load_stream(parser.get(), pipe.stream());
  }
  return Outcome(parser.get(), loaded);
}

// Only whole pieces are added, so the markup is not cut, and the result may run past the wanted
// size: "abc" with 4 gives "abcabc". The piece must not be empty, or the loop would not end.
std::string Many(const std::string& piece, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

// Documents that both decoders read alike, and every kind that they would not: names with the
// three bytes that only ISO-8859-1 lets into names, document type declarations, the starts at
// which Expat looks for another encoding, and errors, whose codes and places must be the forced
// reading's.
const std::vector<std::string>& DecoderCases() {
  // Cases with zero bytes state their length, because a plain literal would end at the first zero.
  // In two of the last three, the name that the decoders treat differently stands behind three
  // chunks of ordinary elements, so it is met only late in the reading; the final case has the
  // same length and no such name.
  static const std::vector<std::string> cases = {
      "<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"no\"?>\n<r a=\"\xD6\xD0\">"
      "<n>\xD6\xD0\xCE\xC4 &amp; &#xE9;&#x4E2D;&#xAA;</n><!-- \xAA\xB5 --><?pi \xBA?>"
      "<![CDATA[\xAA\xB5\xBA]]>\x80\xFF\x81\xAA<a\xB7 b\xB7='\xBA'/></r>",
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>\xB5\xC4</r>",
      "<?xml version=\"1.0\" encoding=\"\xAA\"?><r/>",
      "<r><n\xB5\xC4>x</n\xB5\xC4></r>",
      "<\xAA/>",
      "<r \xBA\xC3='1'/>",
      "<r><e a\xAA='1' b='2'/></r>",
      "<r><?p\xAA x?></r>",
      "<?\xB5?><r/>",
      "<r/><?\xBA?>",
      "<r></r\xAA>",
      "<r>&\xAA;</r>",
      "<r a='&b\xB5;'/>",
      "<!DOCTYPE r [<!ENTITY e \"\xD6\xD0\">]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY \xAA \"x\">]><r>&\xAA;</r>",
      "<!DOCTYPE \xAA><\xAA/>",
      "<!DOCTYPE r><r/>",
      "\xEF\xBB\xBF<r/>",
      "\xEF\xBB<r/>",
      std::string("\xFE\xFF\0<\0r\0/\0>", 10),
      std::string("\xFF\xFE<\0r\0/\0>\0", 10),
      std::string("<\0r\0/\0>\0", 8),
      std::string("\0<\0r\0/\0>", 8),
      std::string("\0", 1),
      "",
      "<",
      "\xAA",
      "\xAA<r/>",
      "x<r/>",
      "<r>\x01</r>",
      "<r><a></r>",
      "<r>",
      "<r>" + Many("<i>\xD6\xD0</i>", 3 * VEX_XML_CHUNK_SIZE) + "<\xAA/></r>",
      "<r>" + Many("<i>\xD6\xD0</i>", 3 * VEX_XML_CHUNK_SIZE) + "<i \xBA='1'/></r>",
      "<r>" + Many("<i>\xD6\xD0</i>", 3 * VEX_XML_CHUNK_SIZE) + "</r>",
  };
  return cases;
}

TEST(Latin1Decoder, ReadsEveryDocumentAsTheForcedEncodingDoes) {
  for (Road road : {Road::kBuffer, Road::kFile, Road::kPipe}) {
    for (const std::string& xml : DecoderCases()) {
      // The reading kept to the forced encoding is the reference. The other one must match it in
      // result, error, place, declaration and tree.
      const std::string expected = ReadThrough(road, xml, false);
      EXPECT_EQ(ReadThrough(road, xml, true), expected)
          << "road " << static_cast<int>(road) << ", document " << xml.substr(0, 80);
    }
  }
}

// The handler is asked only when the forced encoding is used, so it shows which reading took
// place: none for a plain document, one (the second reading) for what ISO-8859-1 reads
// differently or the reading that failed.
int g_handler_calls = 0;
int CountingHandler(void* data, const char* name, XML_Encoding* info) {
  ++g_handler_calls;
  return vex_xml_gbk_encoding_handler(data, name, info);
}

TEST(Latin1Decoder, OnlyWhatItReadsDifferentlyIsReadAgain) {
  // In the first row the bytes AA, B5 and BA stand only in an attribute value, a text, the data of
  // an instruction and a comment, where both decoders agree, so the handler is not asked. The
  // other rows have them in a name or an instruction's target, or bring a document type, a UTF-8
  // byte order mark or an error, and each costs one forced reading.
  const struct {
    const char* xml;
    int readings_forced;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"GBK\"?><r a='\xAA'>\xB5<?p \xBA?><!--\xAA--></r>", 0},
      {"<r><n\xB5\xC4/></r>", 1},
      {"<r \xBA='1'/>", 1},
      {"<r><?p\xAA?></r>", 1},
      {"<!DOCTYPE r><r/>", 1},
      {"\xEF\xBB\xBF<r/>", 1},
      {"<r><a></r>", 1},
  };
  for (const auto& row : cases) {
    const std::string xml = row.xml;
    ParserPtr parser(vex_xml_create_parser());
    vex_xml_parser_force_encoding(parser.get(), "GBK", CountingHandler, 1);
    // Set to zero after the handler is in place, so the count covers the load alone.
    g_handler_calls = 0;
    const int loaded = vex_xml_parser_load_buffer(parser.get(), xml.data(), xml.size());
    EXPECT_EQ(g_handler_calls, row.readings_forced) << xml;
    EXPECT_EQ(Outcome(parser.get(), loaded), ReadThrough(Road::kBuffer, xml, false)) << xml;
  }
  // A name the handler refuses is never read as ISO-8859-1.
  ParserPtr parser(vex_xml_parser_create());
  vex_xml_use_encoding(parser.get(), "BIG5");
  const std::string xml = "<r/>";
  // This document is well formed in ISO-8859-1, so a load that fell back to that decoder would
  // return 1.
  EXPECT_EQ(vex_xml_parser_load_buffer(parser.get(), xml.data(), xml.size()), 0);
  EXPECT_EQ(XML_GetErrorCode(vex_xml_parser_expat(parser.get())), XML_ERROR_UNKNOWN_ENCODING);
}

// ---- parse-failure messages ----

std::string ParseFileMessages(const std::string& path, int* result) {
  std::FILE* errors = std::tmpfile();
  vex_xml_tree* tree = nullptr;
  *result = vex_xml_parse_file(&tree, path.c_str(), errors);
  vex_xml_tree_free(tree);
  std::rewind(errors);
  std::string text;
  // c is an int so that the byte FF cannot be mistaken for EOF.
  for (int c = std::fgetc(errors); c != EOF; c = std::fgetc(errors)) text += static_cast<char>(c);
  std::fclose(errors);
  return text;
}

// "loading the information of XML file <...> into the parser failed"
const char kLoadHead[] =
    "\nerror: \t\xBD\xAB"
    "XML\xCE\xC4\xBC\xFE<";
const char kLoadTail[] =
    ">\xB5\xC4\xD0\xC5\xCF\xA2\xBC\xD3\xD4\xD8\xB5\xBD\xBD\xE2\xCE\xF6\xC6\xF7"
    "\xCA\xA7\xB0\xDC: ";
// "position"
const char kPosition[] = ", \xCE\xBB\xD6\xC3<line:";

TEST(ParseMessages, ExpatFailureNamesFileTextLineAndColumn) {
  const vex_test::TempDir dir;
  const std::string path = dir.Write("bad.xml", "<r>\n<a>\n</b></r>");
  int result = 0;
  const std::string message = ParseFileMessages(path, &result);
  EXPECT_EQ(result, VEX_ERR_XML_PARSE);
  EXPECT_EQ(message,
            kLoadHead + path + kLoadTail + "mismatched tag" + kPosition + "3, column:2>\n");
}

TEST(ParseMessages, FailureOutsideExpatPrintsTheTreeText) {
  int result = 0;
  const std::string message = ParseFileMessages("/nonexistent/x.xml", &result);
  EXPECT_EQ(result, VEX_ERR_XML_PARSE);
  EXPECT_EQ(message.find("(null)"), std::string::npos);
  EXPECT_EQ(message, std::string(kLoadHead) + "/nonexistent/x.xml" + kLoadTail +
                         vex_xml_error_string(VEX_XML_IO) + kPosition + "1, column:0>\n");
}

TEST(ParseMessages, NothingIsPrintedOnSuccessOrWithoutAStream) {
  const vex_test::TempDir dir;
  int result = -1;
  EXPECT_EQ(ParseFileMessages(dir.Write("ok.xml", "<r/>"), &result), "");
  EXPECT_EQ(result, 0);
  vex_xml_tree* tree = nullptr;
  // A null stream only silences the message; the failure is still returned. A null output pointer
  // or a null path, in contrast, counts as a bad argument.
  EXPECT_EQ(vex_xml_parse_file(&tree, "/nonexistent", nullptr), VEX_ERR_XML_PARSE);
  EXPECT_EQ(vex_xml_parse_file(nullptr, "/x", nullptr), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_xml_parse_file(&tree, nullptr, nullptr), VEX_ERR_BAD_ARGUMENT);
}

// ---- the instance element ----

TEST(FindMetaElement, DatasetRootTypeAttributeAndNone) {
  struct Row {
    const char* xml;
    const char* meta;
    const char* expected;  // the found element's "id" attribute, null for none
  };
  // Under a dataset root, in either spelling, the first child of the wanted name is taken: p, not
  // q. A root that has the wanted name wins itself, even when the case differs and a child matches
  // exactly: r, not c. Under another root a type attribute decides, its value compared without
  // regard to case: POINT gives b, ahead of the Point child after it. The attribute's own name
  // must be type, since Type finds nothing, and deeper levels are not searched.
  const Row rows[] = {
      {"<dataset id='d'><Other id='o'/><Point id='p'/><Point id='q'/></dataset>", "Point", "p"},
      {"<DataSet id='d'><Point id='p'/></DataSet>", "Point", "p"},
      {"<dataset id='d'><point id='p'/></dataset>", "Point", "p"},  // not exact: the child rule
      {"<dataset id='d'><x id='x'/></dataset>", "dataset", "d"},
      {"<point id='r'><Point id='c'/></point>", "Point", "r"},
      {"<root id='r'><a id='a'/><b id='b' type='POINT'/><Point id='c'/></root>", "Point", "b"},
      {"<root id='r'><a id='a' Type='Point'/></root>", "Point", nullptr},
      {"<root id='r'><a id='a'><Point id='deep'/></a></root>", "Point", nullptr},
  };
  for (const Row& row : rows) {
    const TreePtr tree = ParsePlain(row.xml);
    const vex_xml_element* found =
        vex_xml_find_meta_element(vex_xml_tree_root(tree.get()), row.meta);
    // A row without a match is checked by itself, as there is no element whose id could be
    // compared.
    if (row.expected == nullptr) {
      EXPECT_EQ(found, nullptr) << row.xml;
    } else {
      ASSERT_NE(found, nullptr) << row.xml;
      EXPECT_STREQ(vex_xml_attribute_value(vex_xml_attribute_by_name(found, "id")), row.expected)
          << row.xml;
    }
  }
  EXPECT_EQ(vex_xml_find_meta_element(nullptr, "Point"), nullptr);
}

}  // namespace
