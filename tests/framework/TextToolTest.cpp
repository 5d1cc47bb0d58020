// scramble-texts: the table format, the generated header and the round trip
// through DecodeString.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "RoundTripTexts.h"  // generated at build time from RoundTrip.table
#include "TextDecoder.h"
#include "TextScheme.h"

namespace {

struct RoundTripCase {
  const char* name;
  const char* stored;
  std::string plain;
};

// The array and the generated namespace share a name. This compiles because a name left of :: is
// looked up among namespaces and types, so the variable does not hide the namespace.
const RoundTripCase kRoundTrip[] = {
    {"Plain", kRoundTrip::Plain, "OnPetActive"},
    {"Gbk", kRoundTrip::Gbk, "\xB3\xE8\xCE\xEF\xC0\xB8\xD5\xDA\xD5\xD6.gsa"},
    {"Escapes", kRoundTrip::Escapes,
     "tab\tline\nquote\" backslash\\ apostrophe' question? \a\b\f\r\v"},
    {"Octal", kRoundTrip::Octal, "ABC\a\x7F"},
    {"ShortHex", kRoundTrip::ShortHex, std::string("AA2\n")},
    {"Pieces", kRoundTrip::Pieces, "joined from  three pieces"},
    {"Format", kRoundTrip::Format, "Assert File:%s Line:%d 100%%"},
    {"Empty", kRoundTrip::Empty, ""},
    {"Indented", kRoundTrip::Indented, "   leading and trailing blanks   "},
    {"CrLf", kRoundTrip::CrLf, "a second CR LF row"},
};

TEST(TextTool, RoundTripThroughTheDecoderIsByteExact) {
  for (const RoundTripCase& c : kRoundTrip) {
    SCOPED_TRACE(c.name);
    const std::string stored = c.stored;
    // Octal, for instance, has five bytes (A, B, C, \a and \x7F) and so must be stored as ten
    // symbols.
    EXPECT_EQ(stored.size(), 2 * c.plain.size()) << "two symbols per byte";
    EXPECT_EQ(stored.find_first_not_of(textscheme::kAlphabet), std::string::npos)
        << "only symbols of the alphabet";
    // An empty text is found at position 0 of any string, so the Empty row would fail this check.
    if (!c.plain.empty()) {
      EXPECT_EQ(stored.find(c.plain), std::string::npos) << "not in plain";
    }
    EXPECT_EQ(std::string(DecodeString(c.stored)), c.plain);
  }
}

// Runs the tool on a table written from `content`; keeps its exit code, its
// error output and the header it wrote (if any).
class TextToolRun : public testing::Test {
 protected:
  // mkdtemp writes the chosen name over the six X's, so pattern has to be a writable array and not
  // a pointer to a literal.
  void SetUp() override {
    char pattern[] = "/tmp/scramble-texts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

  // Returns the tool's exit code, or -1 if the shell did not end by exiting. The paths are quoted
  // but extraArgs is not, so "--namespace kTest" arrives as two arguments. A further call in the
  // same test overwrites the table and the error output.
  int Run(const std::string& content, const std::string& extraArgs = "") {
    const std::string table = m_dir + "/input.table";
    // The temporary stream closes at the end of this statement, so the whole table is written
    // before the tool starts. Binary mode keeps CR, NUL and high bytes as they are.
    std::ofstream(table, std::ios::binary) << content;
    const std::string command = std::string(SCRAMBLE_TEXTS_TOOL) + " " + extraArgs + " '" + table +
                                "' '" + Header() + "' 2>'" + m_dir + "/stderr'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Header() const { return m_dir + "/out.h"; }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Errors() const { return Read(m_dir + "/stderr"); }
  bool HeaderWritten() const { return access(Header().c_str(), F_OK) == 0; }

  // The stored text of `name` as the header spells it, its pieces joined.
  std::string StoredIn(const std::string& header, const std::string& name) const {
    const auto start = header.find("char " + name + "[] =");
    if (start == std::string::npos) return "<missing>";
    const auto end = header.find(";\n", start);  // ';' alone is one of the symbols
    const std::string literal = header.substr(start, end - start);
    std::string stored;
    // Takes what lies between each pair of quotes, so "ab" and "cd" on two lines give abcd. This
    // relies on no quote mark occurring inside a piece.
    for (auto open = literal.find('"'); open != std::string::npos;) {
      const auto close = literal.find('"', open + 1);
      stored += literal.substr(open + 1, close - open - 1);
      open = literal.find('"', close + 1);
    }
    return stored;
  }

 private:
  std::string m_dir;
};

struct BadTableCase {
  const char* label;
  std::string content;
  int line;
  const char* message;
};
void PrintTo(const BadTableCase& c, std::ostream* os) { *os << c.label; }

class TextToolRejects : public TextToolRun, public testing::WithParamInterface<BadTableCase> {};

TEST_P(TextToolRejects, NamesTheLineAndWritesNothing) {
  const BadTableCase& c = GetParam();
  EXPECT_EQ(Run(c.content), 1);
  const std::string errors = Errors();
  EXPECT_NE(errors.find("input.table:" + std::to_string(c.line) + ": error: "), std::string::npos)
      << errors;
  EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  EXPECT_FALSE(HeaderWritten());
}

// RawNul passes its length, 8, since the string would otherwise end at the NUL. The two length
// cases sit one byte above the limit: 2048 in one piece, and 2000 + 48 over two, which shows that
// the limit holds for the joined text.
INSTANTIATE_TEST_SUITE_P(
    BadRows, TextToolRejects,
    testing::Values(
        BadTableCase{"UnknownEscape", "A \"\\q\"\n", 1, "unknown escape \\q"},
        BadTableCase{"MissingClosingQuote", "# c\nA \"abc\n", 2, "missing closing quote"},
        BadTableCase{"EscapeAtLineEnd", "A \"abc\\", 1, "escape at the end of the line"},
        BadTableCase{"NoText", "A\n", 1, "expected white space and a quoted text"},
        BadTableCase{"UnquotedText", "A abc\n", 1, "expected a quoted text"},
        BadTableCase{"JunkAfterText", "A \"x\" y\n", 1, "unexpected text after the closing quote"},
        BadTableCase{"NameStartsWithDigit", "1A \"x\"\n", 1, "must start with a name"},
        BadTableCase{"IndentedRow", "  A \"x\"\n", 1, "beginning of the line"},
        BadTableCase{"DuplicateName", "A \"x\"\n\nA \"y\"\n", 3, "already used on line 1"},
        BadTableCase{"OctalNul", "A \"ab\\0\"\n", 1, "may not hold a NUL"},
        BadTableCase{"HexNul", "A \"\\x00\"\n", 1, "may not hold a NUL"},
        BadTableCase{"HexWithoutDigits", "A \"\\xg\"\n", 1, "one or two hex digits"},
        BadTableCase{"OctalAbove377", "A \"\\400\"\n", 1, "above \\377"},
        BadTableCase{"RawGbkByte", "A \"\xB3\xE8\"\n", 1, "raw byte 0xB3"},
        BadTableCase{"RawTab", "A \"a\tb\"\n", 1, "raw byte 0x09"},
        BadTableCase{"RawNul", std::string("A \"a\0b\"\n", 8), 1, "raw byte 0x00"},
        BadTableCase{"TooLong", "A \"" + std::string(2048, 'a') + "\"\n", 1,
                     "2048 bytes, more than 2047"},
        BadTableCase{"TooLongInPieces",
                     "A \"" + std::string(2000, 'a') + "\" \"" + std::string(48, 'b') + "\"\n", 1,
                     "more than 2047"}),
    [](const testing::TestParamInfo<BadTableCase>& info) { return std::string(info.param.label); });

// Short ends in CR LF, and the CR must not get into its text. Longest has exactly 2047 bytes, the
// greatest length accepted.
TEST_F(TextToolRun, WritesEveryRowUnderItsNameInTheNamespace) {
  const std::string longest(2047, 'z');
  ASSERT_EQ(Run("# comment\n\nShort \"hi\"\r\nLongest \"" + longest + "\"\nNone \"\"\n",
                "--namespace kTest"),
            0)
      << Errors();
  const std::string header = Read(Header());
  EXPECT_NE(header.find("namespace kTest {"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr char None[] = \"\";"), std::string::npos);
  EXPECT_EQ(StoredIn(header, "Short"), textscheme::Scramble("hi"));
  const std::string stored = StoredIn(header, "Longest");
  // EXPECT_TRUE keeps a failure from printing both strings, which have 4094 characters each at two
  // symbols per byte.
  EXPECT_TRUE(stored == textscheme::Scramble(longest)) << "split pieces join to the stored text";
  EXPECT_TRUE(DecodeString(stored.c_str()) == longest) << "the longest text fits whole";
}

TEST_F(TextToolRun, RefusesBadUsage) {
  // system() returns a wait status with the exit code in its second byte, so exit code 2 arrives
  // as 512, and 512 >> 8 is 2.
  EXPECT_EQ(std::system((std::string(SCRAMBLE_TEXTS_TOOL) + " 2>/dev/null").c_str()) >> 8, 2);
  EXPECT_EQ(Run("A \"x\"\n", "--namespace 9bad"), 2);
  EXPECT_EQ(Run("A \"x\"\n", "--unknown"), 2);
  EXPECT_FALSE(HeaderWritten());
}

}  // namespace
