// The script side of the host stand-in: byte layouts, texts, the padding of
// server messages, the transcript forms and the recorder's lists, each
// driven as a script drives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "BytePack.h"
#include "Charset.h"
#include "HostRecorder.h"
#include "ModuleHost.h"
#include "Platform.h"
#include "ScriptApi.h"
#include "ServerMessages.h"

namespace hosttest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// "\xc4\xe3\xba\xc3" is GBK for the two characters of "hello".
const char kGbkHello[] = "\xc4\xe3\xba\xc3";
// The same two characters in UTF-8, three bytes each where GBK takes two. The two constants differ
// in every byte, so a conversion that left its input unchanged would fail the comparisons below.
const char kUtf8Hello[] = "\xe4\xbd\xa0\xe5\xa5\xbd";

// Runs Lua chunks against a host of its own. gtest builds a new fixture object for each test, so a
// Lua global such as result, or an entry left in a recorder list, does not reach the next test.
class ScriptApi : public ::testing::Test {
 protected:
  // The host table has to be in place before a chunk names host. With false as the second
  // argument, texts recorded in GBK reach m_lines as UTF-8, which the reminder line in
  // ListsHoldWhatWasRecordedSinceTheLastCall relies on.
  void SetUp() override {
    host::InstallHostTable(m_host);
    m_host.Recorder().SetTranscript([this](const std::string& line) { m_lines.push_back(line); },
                                    false);
  }
  // The clock is switched by a free function and is not part of m_host, so a time set by
  // host.clock would outlive the fixture unless the real clock is put back here.
  void TearDown() override { PlatformUseRealClock(); }

  // Compiles the chunk, then calls it. A syntax error comes back in the same form as a runtime
  // error, so callers check a single result.
  host::CallResult Run(const std::string& chunk) {
    lua_State* L = m_host.Lua().State();
    // The leading '=' makes Lua use the rest of the chunk name as it stands, so error positions
    // read "script:2:" and not as a quoted piece of source.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=script") != 0) {
      host::CallResult failed{false, lua_tostring(L, -1)};
      lua_pop(L, 1);
      return failed;
    }
    // The compiled chunk is on the stack from the load. The call asks for no results, so a chunk
    // hands a value to C++ through a global, or checks it itself with assert.
    return m_host.Lua().ProtectedCall(0, 0);
  }
  // The value of a Lua expression as a byte string.
  std::string Bytes(const std::string& expression) {
    // The expression is stored in the global result because Run returns no values. Passing
    // "result" itself is harmless: it assigns the global to itself and reads what an earlier chunk
    // left there.
    const host::CallResult result = Run("result = " + expression);
    EXPECT_TRUE(result.ok) << result.message;
    lua_State* L = m_host.Lua().State();
    lua_getfield(L, LUA_GLOBALSINDEX, "result");
    // The length is taken from Lua and not from a terminating zero. The packed form of 'z4', 'ab'
    // is 61 62 00 00 and would otherwise shrink to two bytes.
    size_t size = 0;
    const char* bytes = lua_tolstring(L, -1, &size);
    // The bytes are copied before the pop, since Lua may free the string once it has left the
    // stack. A nil, table or boolean result gives the marker text, so the comparison fails without
    // constructing a string from null.
    std::string value = bytes != nullptr ? std::string(bytes, size) : "<not a string>";
    lua_pop(L, 1);
    return value;
  }
  // For chunks that carry their own asserts: a failing assert raises a Lua error, and its message
  // becomes the text of the test failure.
  void ExpectRuns(const std::string& chunk) {
    const host::CallResult result = Run(chunk);
    EXPECT_TRUE(result.ok) << result.message;
  }

  host::CModuleHost m_host;
  std::vector<std::string> m_lines;
};

// The casts matter where char is signed: the byte 0xfe would be -2 there, and shifting it would
// give a negative index. As unsigned it splits into 15 and 14, giving "fe".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    hex.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
  }
  return hex;
}

struct PackCase {
  // The whole argument list of host.pack as Lua source, format first and values after it, so that
  // the test can paste it into several calls.
  const char* call;
  const char* hex;
};

class PackFormats : public ScriptApi, public ::testing::WithParamInterface<PackCase> {};

TEST_P(PackFormats, PackWritesLittleEndianAndUnpackReadsItBack) {
  const PackCase& c = GetParam();
  // The argument text also goes into select: position 1 yields the format, and from position 2 on
  // come the values. The loop walks the given values alone, so the extra next position at the end
  // of got is checked by its own assert. For 'x3B', 1 that is four packed bytes and position 5.
  const std::string call = c.call;
  EXPECT_EQ(Hex(Bytes("host.pack(" + call + ")")), c.hex);
  // Unpacking the packed bytes gives the values back, then the next position.
  ExpectRuns("local fmt = select(1, " + call + ")\n" + "local packed = host.pack(" + call + ")\n" +
             "local given = {select(2, " + call + ")}\n" +
             "local got = {host.unpack(fmt, packed)}\n" +
             "assert(got[#got] == #packed + 1, 'next position')\n" +
             "for i, v in ipairs(given) do assert(got[i] == v, tostring(got[i])) end");
}

// The integers sit at or near the limits of their types. 258 is 0x0102 and comes out as 02 01, low
// byte first; the space in 'h B' is skipped. A z field is filled up with zeros but needs none when
// the text fits exactly, and x3 writes three zeros without taking a value.
INSTANTIATE_TEST_SUITE_P(
    Formats, PackFormats,
    ::testing::Values(PackCase{"'bB', -1, 255", "ffff"}, PackCase{"'hH', -2, 65535", "feffffff"},
                      PackCase{"'iI', -2147483648, 4294967295", "00000080ffffffff"},
                      PackCase{"'q', -2", "feffffffffffffff"}, PackCase{"'h B', 258, 3", "020103"},
                      PackCase{"'z4', 'ab'", "61620000"}, PackCase{"'z2', 'ab'", "6162"},
                      PackCase{"'x3B', 1", "00000001"}));

// The message is a fragment to look for, since the full error also carries the script position.
struct BadCall {
  const char* chunk;
  const char* message;
};

class BadScriptCalls : public ScriptApi, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadScriptCalls, RaiseAnErrorAtTheScriptLine) {
  const host::CallResult result = Run(std::string("\n") + GetParam().chunk);
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message, HasSubstr("script:2:"));
  EXPECT_THAT(result.message, HasSubstr(GetParam().message));
}

// The range cases lie one step outside: 256 for 'B' and -129 for 'b'. Unpacking 'i' needs four
// bytes and gets three, which is reported as short data, while start position 3 in a one-byte
// string is reported as a bad argument.
INSTANTIATE_TEST_SUITE_P(
    Calls, BadScriptCalls,
    ::testing::Values(
        BadCall{"host.pack('B', 256)", "host.pack: value 256 out of range for 'B', 0 to 255"},
        BadCall{"host.pack('b', -129)", "out of range for 'b', -128 to 127"},
        BadCall{"host.pack('B', 1.5)", "integer expected"},
        BadCall{"host.pack('z2', 'abc')", "does not fit a 2-byte field"},
        BadCall{"host.pack('Q', 1)", "invalid format item 'Q'"},
        BadCall{"host.pack('z', 'a')", "format item 'z' needs a size"},
        BadCall{"host.pack('B', 1, 2)", "more values than the format takes"},
        BadCall{"host.pack('B')", "bad argument #2 to 'host.pack'"},
        BadCall{"host.unpack('i', 'abc')", "data too short"},
        BadCall{"host.unpack('B', 'a', 3)", "bad argument #3 to 'host.unpack'"},
        BadCall{"host.recv()", "bad argument #1 to 'host.recv'"},
        BadCall{"host.event(2, 1, {})", "bad argument #3 to 'host.event'"},
        BadCall{"host.frame(-1)",
                "bad argument #1 to 'host.frame' (value out of range, 0 to 2147483647)"},
        BadCall{"host.clock(-5)",
                "bad argument #1 to 'host.clock' (value out of range, 0 to 4294967295)"}));

// Called through pcall, where Lua itself finds no name for the function, an
// argument error still names the call, and a message names it once.
struct WrappedCall {
  // The arguments of pcall: the function value, not a call, followed by what it is to receive, as
  // in "host.pack, 'B', 300".
  const char* chunk;
  const char* message;  // the whole error
};

class WrappedBadCalls : public ScriptApi, public ::testing::WithParamInterface<WrappedCall> {};

TEST_P(WrappedBadCalls, NameTheCallOnce) {
  // A local of this chunk would be gone when Run returns, so the message is left in the global
  // result for Bytes to read.
  ExpectRuns(std::string("local ok, message = pcall(") + GetParam().chunk +
             ")\n"
             "assert(not ok)\n"
             "result = message\n");
  // The whole text is compared. The direct caller is pcall, a C function, so there is no script
  // position in front, and a function name given twice would show up as a difference.
  EXPECT_EQ(Bytes("result"), GetParam().message);
}

// 2^32 is 4294967296, one more than the largest clock value. The cases without arguments expect
// "got no value", which Lua keeps apart from a nil that was passed.
INSTANTIATE_TEST_SUITE_P(
    Calls, WrappedBadCalls,
    ::testing::Values(
        WrappedCall{"host.frame",
                    "bad argument #1 to 'host.frame' (number expected, got no value)"},
        WrappedCall{"host.recv, 'x'",
                    "bad argument #1 to 'host.recv' (number expected, got string)"},
        WrappedCall{"host.clock, 2^32",
                    "bad argument #1 to 'host.clock' (value out of range, 0 to 4294967295)"},
        WrappedCall{"host.pack, 'B', 300", "host.pack: value 300 out of range for 'B', 0 to 255"},
        WrappedCall{"host.texture, -1, 4",
                    "bad argument #1 to 'host.texture' (value out of range, 0 to 2147483647)"},
        WrappedCall{"host.trace",
                    "bad argument #1 to 'host.trace' (string expected, got no value)"},
        WrappedCall{"host.pet", "bad argument #1 to 'host.pet' (string expected, got no value)"},
        WrappedCall{"host.group, 1, 5",
                    "bad argument #2 to 'host.group' (table expected, got number)"},
        WrappedCall{"host.hero, {id = 0}", "host.hero: the hero needs an id"},
        WrappedCall{"host.hero, {name = 5}", "host.hero.name: text expected"},
        WrappedCall{"host.select, 4242", "host.select: no actor 4242"}));

TEST_F(ScriptApi, UnpackStartsAtAPositionAndReadsFullFieldsWithoutNul) {
  // From position 3 of the six bytes, z3 takes bytes 3 to 5 and B takes byte 6, so the next
  // position is 7. In 'a\0bc' the text ends at the zero, yet the field still uses up its four
  // bytes and the next position is 5. The backslashes are doubled so that Lua, not C++, reads the
  // escapes.
  ExpectRuns(
      "local a, b, nextPos = host.unpack('z3 B', 'xxabc\\5', 3)\n"
      "assert(a == 'abc' and b == 5 and nextPos == 7)\n"
      "local t, n = host.unpack('z4', 'a\\0bc')\n"
      "assert(t == 'a' and n == 5)\n"
      "local skipped = host.unpack('x2 B', '\\1\\2\\3')\n"
      "assert(skipped == 3)");
}

TEST_F(ScriptApi, Utf8AndGbkConvertBothWaysAndMarkWhatCannotBe) {
  EXPECT_EQ(Bytes("host.utf8('" + std::string(kGbkHello) + "')"), kUtf8Hello);
  EXPECT_EQ(Bytes("host.gbk('" + std::string(kUtf8Hello) + "')"), kGbkHello);
  // The literal is split because C++ would otherwise read the letter b as a further hex digit of
  // the escape. The byte 0xff starts no GBK character, so it alone is replaced and the b after it
  // survives.
  EXPECT_EQ(host::GbkToUtf8("a\xff"
                            "b"),
            "a?b");
  // The four bytes of the character become one question mark, not four.
  EXPECT_EQ(host::Utf8ToGbk("a\xf0\x9f\x98\x80"
                            "b"),
            "a?b");  // an emoji has no GBK form
  EXPECT_EQ(host::GbkToUtf8("cut\xc4"), "cut?");
}

// One converter per direction serves the whole process: a text cut short
// leaves nothing for the next one, and threads converting at once each get
// their own text back.
TEST(Charset, TheSharedConvertersCarryNothingOverAndServeSeveralThreads) {
  // 0xc4 is the first half of a two-byte character. If the converter kept it, it would pair with
  // the first byte of the next text and shift everything that follows, which the next line would
  // show.
  EXPECT_EQ(host::GbkToUtf8("cut\xc4"), "cut?");
  EXPECT_EQ(host::GbkToUtf8(kGbkHello), kUtf8Hello);
  EXPECT_EQ(host::Utf8ToGbk("cut\xe4\xbd"), "cut?");
  EXPECT_EQ(host::Utf8ToGbk(kUtf8Hello), kGbkHello);

  std::vector<std::thread> threads;
  // Each thread writes to its own element, and the vector has its full size before the first
  // thread starts, so the counters need no lock and do not move.
  std::vector<int> wrong(4, 0);
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    // The index is captured by value because the loop goes on changing it, while wrong is captured
    // by reference and outlives the threads, which are joined below.
    threads.emplace_back([t, &wrong] {
      // The number in the middle makes the text of each thread different, so output that got mixed
      // up between threads counts as wrong. Each mismatch adds one, up to 1000 per thread.
      const std::string gbk = std::string(kGbkHello) + std::to_string(t) + kGbkHello;
      const std::string utf8 = std::string(kUtf8Hello) + std::to_string(t) + kUtf8Hello;
      for (int i = 0; i < 500; ++i) {
        wrong[t] += host::GbkToUtf8(gbk) != utf8;
        wrong[t] += host::Utf8ToGbk(utf8) != gbk;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_THAT(wrong, ElementsAre(0, 0, 0, 0));
}

// Without a transcript sink the lists still keep every observation.
TEST(Recorder, ListsAreKeptWithoutATranscript) {
  host::CHostRecorder recorder;
  recorder.RecordLine("item put 10 0 1", kGbkHello);
  recorder.RecordUIEvent(76, "");
  EXPECT_FALSE(recorder.Transcribing());
  EXPECT_THAT(recorder.TakeLines(), ElementsAre(std::string("item put 10 0 1 ") + kGbkHello));
  EXPECT_EQ(recorder.TakeUIEvents().size(), 1u);

  std::vector<std::string> transcript;
  // A sink set later gets new observations only: the earlier "item put" line is not replayed. The
  // new line goes to both the sink and the list.
  recorder.SetTranscript([&transcript](const std::string& line) { transcript.push_back(line); },
                         false);
  recorder.RecordLine("item remove 10 0 1");
  EXPECT_THAT(transcript, ElementsAre("item remove 10 0 1"));
  EXPECT_THAT(recorder.TakeLines(), ElementsAre("item remove 10 0 1"));
}

TEST_F(ScriptApi, ClockAndFrameDriveTheTickCounter) {
  // 1000 + 16 + 3 * 10 = 1046: host.frame advances the clock by its argument, and host.frames does
  // so as many times as its first argument says.
  ExpectRuns(
      "assert(host.clock(1000) == 1000)\n"
      "host.frame(16)\n"
      "host.frames(3, 10)\n"
      "assert(host.clock() == 1046)");
  // No particular random number is expected, only that the same seed starts the same sequence
  // again.
  ExpectRuns("host.seed(7)");
  const int first = PlatformRand();
  ExpectRuns("host.seed(7)");
  EXPECT_EQ(PlatformRand(), first);
}

TEST_F(ScriptApi, ListsHoldWhatWasRecordedSinceTheLastCall) {
  host::CHostRecorder& recorder = m_host.Recorder();
  // The length is given explicitly because the body holds zeros, at which the constructor would
  // otherwise stop.
  const std::string body("\x05\x00\x07\x00\x00", 5);
  recorder.RecordSend(12, body.data(), body.size());
  recorder.RecordUIEvent(76, "");
  recorder.RecordReminder(21528, kGbkHello);
  recorder.RecordDialog("text", "title", nullptr);
  // The sender comes first, then category and code, then four parameters. SendEvent below passes a
  // fifth one, which the script sees as p5; for this event p5 stays nil.
  m_host.Registry().FireEvent(3, 5200, 2, 0, 0, 0, 0);
  m_host.Registry().SendEvent(4, 3100, 6, 1, 0, 0, 0, 9);
  ExpectRuns(
      "local s = host.sent()\n"
      "assert(#s == 1 and s[1].msg == 12 and s[1].body == '\\5\\0\\7\\0\\0')\n"
      "assert(#host.sent() == 0)\n"
      "local u = host.uievents()\n"
      "assert(#u == 1 and u[1].num == 76 and u[1].text == '')\n"
      "local r = host.reminders()\n"
      "assert(r[1].num == 21528 and r[1].text == '" +
      std::string(kGbkHello) +
      "')\n"
      "local d = host.dialogs()\n"
      "assert(d[1].text == 'text' and d[1].title == 'title' and d[1].question == false)\n"
      "local f = host.fired()\n"
      "assert(#f == 2 and f[1].cat == 5200 and f[1].code == 2 and f[1].sender == 3)\n"
      "assert(#f[1].p == 4 and f[1].p[1] == 0 and f[1].p5 == nil)\n"
      "assert(f[2].cat == 3100 and f[2].p[1] == 1 and f[2].p5 == 9)\n"
      "assert(#host.fired() == 0)");
  // The transcript says less than the lists: the send line drops the two trailing zero bytes, and
  // the fire lines leave out the sender and p5.
  EXPECT_THAT(m_lines,
              ElementsAre("send 12 050007", "uievent 76", std::string("remind 21528 ") + kUtf8Hello,
                          "dialog title | text", "fire 5200 2 0 0 0 0", "fire 3100 6 1 0 0 0"));
}

// A list that no one reads keeps the latest kKeptEntries observations: the
// host does not grow with a reader that never comes. A kept request still
// reads as its whole body, zeros included.
TEST_F(ScriptApi, AnUnreadListKeepsOnlyItsLatestEntries) {
  host::CHostRecorder& recorder = m_host.Recorder();
  recorder.SetTranscript(nullptr, false);
  const int extra = 3;
  const int total = static_cast<int>(host::kKeptEntries) + extra;
  std::string body(64, '\0');
  for (int i = 0; i < total; ++i) {
    recorder.RecordLine("line " + std::to_string(i));
    recorder.RecordUIEvent(i, "");
    // The value runs from 1 to 100, so it fits a char and is not zero. The oldest kept entry has i
    // = 3 and so starts with byte 4, the extra + 1 checked below; the 63 zeros behind it must not
    // be trimmed.
    body[0] = static_cast<char>(i % 100 + 1);
    recorder.RecordSend(i, body.data(), body.size());
  }
  const std::vector<std::string> lines = recorder.TakeLines();
  ASSERT_EQ(lines.size(), host::kKeptEntries);
  EXPECT_EQ(lines.front(), "line " + std::to_string(extra));
  EXPECT_EQ(lines.back(), "line " + std::to_string(total - 1));
  ExpectRuns(
      "local u = host.uievents()\n"
      "assert(#u == " + std::to_string(host::kKeptEntries) + " and u[1].num == " +
      std::to_string(extra) + ")\n"
      "local s = host.sent()\n"
      "assert(#s == #u and s[1].msg == " + std::to_string(extra) + ")\n"
      "assert(#s[1].body == 64 and s[1].body == string.char(" + std::to_string(extra + 1) +
      ") .. string.rep('\\0', 63))\n"
      "assert(#host.uievents() == 0 and #host.sent() == 0)");
  recorder.RecordLine("after");
  EXPECT_THAT(recorder.TakeLines(), ElementsAre("after"));
}

// Lines are kept end to end in one text; the lines dropped for the bound are
// cut out of it now and then. Past several such cuts the latest lines still
// read whole and in order, with their texts.
TEST_F(ScriptApi, ALongUnreadTranscriptKeepsItsLatestLinesWhole) {
  host::CHostRecorder& recorder = m_host.Recorder();
  recorder.SetTranscript(nullptr, false);
  // Three times the bound and seven more, so that the kept lines start at twice the bound plus
  // seven, the value of first below. Alternating texts give neighbouring lines different lengths,
  // so a wrong cut would show.
  const int total = 3 * static_cast<int>(host::kKeptEntries) + 7;
  for (int i = 0; i < total; ++i)
    recorder.RecordLine("line " + std::to_string(i), i % 2 == 0 ? "even" : "");
  const std::vector<std::string> lines = recorder.TakeLines();
  ASSERT_EQ(lines.size(), host::kKeptEntries);
  const int first = total - static_cast<int>(host::kKeptEntries);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const int i = first + static_cast<int>(k);
    ASSERT_EQ(lines[k], "line " + std::to_string(i) + (i % 2 == 0 ? " even" : "")) << k;
  }
}

TEST_F(ScriptApi, AnswerClosesTheOldestQuestionAndCallsItsCallback) {
  std::vector<std::string> answers;
  m_host.Recorder().RecordDialog("first?", "t", [&](bool ok) {
    answers.push_back(std::string("first ") + (ok ? "ok" : "cancel"));
  });
  // A dialog without a callback is not a question. It waits for no answer, so the second
  // host.answer reaches "second?" and the third finds nothing open.
  m_host.Recorder().RecordDialog("notice", "t", nullptr);
  m_host.Recorder().RecordDialog("second?", "t", [&](bool ok) {
    answers.push_back(std::string("second ") + (ok ? "ok" : "cancel"));
  });
  ExpectRuns(
      "assert(host.answer(false) == true)\n"
      "assert(host.answer(true) == true)\n"
      "assert(host.answer(true) == false)");
  EXPECT_THAT(answers, ElementsAre("first cancel", "second ok"));
}

TEST_F(ScriptApi, LogsAndTheLoggingSwitch) {
  ILogger* logger = m_host.Kernel().GetLogger();
  logger->Log("StarhavenLog", "Assert File:%s Line:%d", "Pet.cpp", 128);
  // Despite its name IsLogEnabled returns a pointer: the log to write to, or null once
  // host.logging(false) has switched it off.
  ASSERT_NE(m_host.Kernel().IsLogEnabled(), nullptr);
  m_host.Kernel().IsLogEnabled()->Write(2, "ActivedPet.cpp", 77, "state");
  ExpectRuns(
      "local l = host.logs()\n"
      "assert(l[1] == 'StarhavenLog Assert File:Pet.cpp Line:128', l[1])\n"
      "assert(l[2] == 'hostlog 2 ActivedPet.cpp:77 state', l[2])\n"
      "assert(host.logging() == true and host.logging(false) == false)");
  EXPECT_EQ(m_host.Kernel().IsLogEnabled(), nullptr);
  EXPECT_EQ(m_lines[0], "log StarhavenLog Assert File:Pet.cpp Line:128");
}

struct SizeCase {
  const char* name;
  int message;
  std::string body;
  size_t size;
};

class DecodedSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DecodedSizes, BodiesArePaddedToTheirMessagesLayout) {
  EXPECT_EQ(host::DecodedMessageSize(GetParam().message, GetParam().body), GetParam().size);
}

// In the first cases the fourth byte is a signed count: 2 gives 4 + 2 * 10750 = 21504, and 0xff is
// -1 and adds no records. For message 23 the count is two bytes, low byte first, from the fourth
// byte on: 2 gives 5 + 2 * 6 = 17. Lengths are passed with the bodies because these contain zeros.
INSTANTIATE_TEST_SUITE_P(
    Messages, DecodedSizes,
    ::testing::Values(SizeCase{"PetReplyTwoRecords", 8, std::string("\0\0\0\2", 4), 4 + 2 * 10750},
                      SizeCase{"PetReplyNegativeCount", 8, std::string("\0\0\0\xff", 4), 4},
                      SizeCase{"PetReplyCutBeforeTheCount", 8, std::string("\0\0", 2), 4},
                      SizeCase{"PetReplyEmpty", 8, std::string(), 4},
                      SizeCase{"PetView", 15, std::string("\x1c", 1), 184},
                      SizeCase{"AttrChangeTwoEntries", 23, std::string("\0\0\1\2\0", 5), 5 + 2 * 6},
                      SizeCase{"AttrChangeNegativeCount", 23, std::string("\0\0\1\xff\xff", 5), 5},
                      SizeCase{"EnterWorld", 24, std::string(), 786},
                      SizeCase{"EnterWorldLongerBodyKept", 24, std::string(900, 'x'), 900},
                      SizeCase{"AttrListOneBlock", 36, std::string("\0\0\1", 3), 3 + 1797},
                      SizeCase{"UnknownMessageKeepsItsSize", 99, std::string("abc"), 3}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

struct PointerCase {
  const char* name;
  std::uint32_t category;
  std::uint32_t code;
  int slot;
  EventParam value;
  bool pointer;
};

class PointerParams : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerParams, KnownSlotsAndWideValuesArePointers) {
  const PointerCase& c = GetParam();
  EXPECT_EQ(host::IsPointerParam(c.category, c.code, c.slot, c.value), c.pointer);
}

// Slots count from 0. A known pointer slot holds a pointer unless it is null, however small the
// value. Other slots are judged by width: -1 and 0xFFFFFFFF both fit in 32 bits, signed or
// unsigned, and stay numbers.
INSTANTIATE_TEST_SUITE_P(
    Slots, PointerParams,
    ::testing::Values(PointerCase{"CastTarget", 2600, 1503, 1, 0x1000, true},
                      PointerCase{"NullCastTarget", 2600, 1503, 1, 0, false},
                      PointerCase{"CastSkillIsANumber", 2600, 1503, 0, 30010001, false},
                      PointerCase{"UICommandText", 2600, 1301, 2, 0x2000, true},
                      PointerCase{"NetworkBody", 2700, 24, 1, 0x3000, true},
                      PointerCase{"MinusOneIsANumber", 5200, 2, 0, -1, false},
                      PointerCase{"AllBitsOf32IsANumber", 5200, 2, 0, 0xFFFFFFFF, false},
                      PointerCase{"WiderThan32BitsIsAPointer", 5200, 2, 3,
                                  static_cast<EventParam>(0x7ffd12345678), true}),
    [](const ::testing::TestParamInfo<PointerCase>& info) { return info.param.name; });

TEST(TranscriptForms, SendHexStopsAtTheLastNonZeroByteAndTextsStayOneLine) {
  EXPECT_EQ(host::FormatSendLine(8, std::string("\x01\x00\xab\x00\x00", 5)), "send 8 0100ab");
  // A body of zeros leaves no hex at all, and no space after the number either.
  EXPECT_EQ(host::FormatSendLine(23, std::string(14347, '\0')), "send 23");
  EXPECT_EQ(host::TranscriptText("a\nb\tc\x01", false), "a\\nb\\tc\\x01");
  EXPECT_EQ(host::TranscriptText(kGbkHello, false), kUtf8Hello);
  EXPECT_EQ(host::TranscriptText(kGbkHello, true), kGbkHello);
  host::FiredEvent event;
  event.category = 2600;
  event.code = 1503;
  event.params[0] = 30010001;
  event.params[1] = 0x5000;
  // A marked parameter prints as "ptr" and not as its value, so the line does not change with the
  // addresses of a run. params[2] is not set here and is expected to print as 0.
  event.isPointer[1] = true;
  event.params[3] = -1;
  EXPECT_EQ(host::FormatFireLine(event), "fire 2600 1503 30010001 ptr 0 -1");
}

}  // namespace
}  // namespace hosttest
