// The assertion line of failed checks, ReportAssert and the singleton rules.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModuleObjects.h"
#include "ModuleWide.h"
#include "kernel.h"

namespace {

// Keeps the raw format next to the finished text, so a test can tell a file and line passed as
// arguments from ones already pasted into the format string.
class CRecordingLogger : public ILogger {
 public:
  struct Line {
    std::string channel;
    std::string text;
  };
  void Log(const char* channel, const char* format, ...) override {
    // vsnprintf cuts a longer line to 511 characters plus the terminator, so the expected texts in
    // the table must stay shorter than that.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lines.push_back({channel, text});
    formats.push_back(format);
  }
  std::vector<Line> lines;
  std::vector<std::string> formats;
};

class CHostLog : public IHostLog {
 public:
  int GetLevel() override { return 0; }
  void SetLevel(int) override {}
  void Write(int, const char*, int, const char*) override {}
};

// A kernel whose logging switch and logger each test chooses.
class CTestKernel : public IKernel {
 public:
  CTestKernel(bool logEnabled, ILogger* logger) : m_logEnabled(logEnabled), m_logger(logger) {}
  IModuleRegistry* GetModuleRegistry() override { return nullptr; }
  int Send(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return -1;
  }
  int Post(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return -1;
  }
  // A non-null result is what means "on". It points at a member, so it is valid only while this
  // kernel lives.
  IHostLog* IsLogEnabled() override {
    ++logEnabledCalls;
    return m_logEnabled ? &m_hostLog : nullptr;
  }
  ILogger* GetLogger() override {
    ++getLoggerCalls;
    return m_logger;
  }
  int logEnabledCalls = 0;
  int getLoggerCalls = 0;

 private:
  bool m_logEnabled;
  // Not owned, and null in the LoggingOnNoLogger case.
  ILogger* m_logger;
  CHostLog m_hostLog;
};

// Ordered by how far ReportCheckFailed gets: no kernel at all, IsLogEnabled giving null, GetLogger
// giving null, and finally a line written.
enum class KernelShape { None, LoggingOff, LoggingOnNoLogger, LoggingOn };

struct CheckCase {
  const char* label;
  KernelShape kernel;
  const char* file;
  int line;
  // 0 shows that the call stopped before asking for a logger; 1 together with empty `lines` shows
  // that it asked and got null.
  int getLoggerCalls;
  std::vector<std::string> lines;  // "channel|text"
};
// googletest finds this function through the argument's type and prints the label in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class ReportCheckFailedCases : public testing::TestWithParam<CheckCase> {};

TEST_P(ReportCheckFailedCases, WritesOneLineOnlyWhenLoggingIsOn) {
  const CheckCase& c = GetParam();
  CRecordingLogger logger;
  // Built in the None case too, although it is not passed on then, so that its call counter can
  // still be read and compared with 0.
  CTestKernel kernel(
      c.kernel == KernelShape::LoggingOn || c.kernel == KernelShape::LoggingOnNoLogger,
      c.kernel == KernelShape::LoggingOn ? &logger : nullptr);

  ReportCheckFailed(c.kernel == KernelShape::None ? nullptr : &kernel, c.file, c.line);

  std::vector<std::string> lines;
  for (const auto& line : logger.lines) lines.push_back(line.channel + "|" + line.text);
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(kernel.getLoggerCalls, c.getLoggerCalls) << "the logger is asked for only when on";
  for (const std::string& format : logger.formats) EXPECT_EQ(format, "Assert File:%s Line:%d");
}

// The NullFile row expects "Assert File: Line:-1": a null file has to become empty text before it
// reaches %s, and the line number keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Kernels, ReportCheckFailedCases,
    testing::Values(
        CheckCase{"NoKernel", KernelShape::None, "PetPackLogic.cpp", 12, 0, {}},
        CheckCase{"LoggingOff", KernelShape::LoggingOff, "PetPackLogic.cpp", 12, 0, {}},
        CheckCase{"NoLogger", KernelShape::LoggingOnNoLogger, "PetPackLogic.cpp", 12, 1, {}},
        CheckCase{"LoggingOn",
                  KernelShape::LoggingOn,
                  "GameLogic\\Menagerie2\\PetPackLogic.cpp",
                  1203,
                  1,
                  {"StarhavenLog|Assert File:GameLogic\\Menagerie2\\PetPackLogic.cpp Line:1203"}},
        CheckCase{"NullFile",
                  KernelShape::LoggingOn,
                  nullptr,
                  -1,
                  1,
                  {"StarhavenLog|Assert File: Line:-1"}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.label); });

// Reads what reaches the assertion stream during one test.
class AssertionStream : public testing::Test {
 protected:
  // The tests compare the whole collected text, so a report left behind by an earlier test would
  // make an exact comparison fail.
  void SetUp() override { moduleobjects::ClearAssertionText(); }
  void TearDown() override { moduleobjects::ClearAssertionText(); }
  // Builds the expected text of one report. It ends in a blank line, so the text of two reports is
  // simply the two results joined, as the first test below does.
  static std::string Report(const char* expression, const char* file, int line) {
    return std::string("ASSERT Detected:\n  expression is: ") + expression + "\n  file = " + file +
           "\n  line=" + std::to_string(line) + "\n\n";
  }
};

TEST_F(AssertionStream, ReportAssertWritesTheReportAndGoesOn) {
  ReportAssert("pPet != NULL", "PetBag.cpp", 77);
  // This second call is reached only if the first one returned, and its text must follow the first
  // without replacing it.
  ReportAssert("second", "x.cpp", 0);
  EXPECT_EQ(moduleobjects::AssertionText(),
            Report("pPet != NULL", "PetBag.cpp", 77) + Report("second", "x.cpp", 0));
}

// Passing itself as the template argument gives the class its own static m_pSingleton, apart from
// the one of CFailingModule.
class CSingleModule : public CSingleton<CSingleModule> {
 public:
  CSingleModule() : CSingleton<CSingleModule>(this) {}
};

class CFailingModule : public CSingleton<CFailingModule> {
 public:
  // The base is complete when the body throws, so C++ runs the base destructor but not the
  // destructor of CFailingModule.
  CFailingModule() : CSingleton<CFailingModule>(this) { throw std::runtime_error("no room"); }
};

TEST_F(AssertionStream, DestroyingTheOnlyObjectClearsThePointerQuietly) {
  {
    CSingleModule only;
    EXPECT_EQ(CSingleModule::m_pSingleton, &only);
  }
  EXPECT_EQ(CSingleModule::m_pSingleton, nullptr);
  EXPECT_EQ(moduleobjects::AssertionText(), "");
}

struct TwoObjectsCase {
  const char* label;
  bool destroyNewerFirst;
};
void PrintTo(const TwoObjectsCase& c, std::ostream* os) { *os << c.label; }

// AssertionStream already derives from testing::Test. TestWithParam would bring in a second Test
// base, so only the parameter interface is added.
class SingletonTwoObjects : public AssertionStream,
                            public testing::WithParamInterface<TwoObjectsCase> {};

TEST_P(SingletonTwoObjects, ReportOnceAtTheSecondDestruction) {
  // Held by unique_ptr because the case picks the order of destruction; plain locals would always
  // go in reverse order of creation.
  auto older = std::make_unique<CSingleModule>();
  auto newer = std::make_unique<CSingleModule>();
  EXPECT_EQ(CSingleModule::m_pSingleton, newer.get()) << "the second object replaces the first";

  (GetParam().destroyNewerFirst ? newer : older).reset();
  EXPECT_EQ(moduleobjects::AssertionText(), "") << "the first destruction finds a pointer";
  // In the OlderFirst case the newer object is still alive here, yet the pointer is already null:
  // the first destruction clears it whichever object goes.
  EXPECT_EQ(CSingleModule::m_pSingleton, nullptr);

  (GetParam().destroyNewerFirst ? older : newer).reset();
  // The second destruction finds the pointer null and reports that. File and line are compared as
  // fixed text, so they are part of the expected output.
  EXPECT_EQ(moduleobjects::AssertionText(), Report("m_pSingleton", "include\\kernel", 1060));
  EXPECT_EQ(CSingleModule::m_pSingleton, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Orders, SingletonTwoObjects,
                         testing::Values(TwoObjectsCase{"NewerFirst", true},
                                         TwoObjectsCase{"OlderFirst", false}),
                         [](const testing::TestParamInfo<TwoObjectsCase>& info) {
                           return std::string(info.param.label);
                         });

TEST_F(AssertionStream, AFailedConstructorClearsThePointerItSet) {
  // The throw leaves no object, but the base constructor had already set the pointer. Unwinding
  // through the base destructor clears it, and since it was not null, nothing is reported.
  EXPECT_THROW(CFailingModule(), std::runtime_error);
  EXPECT_EQ(CFailingModule::m_pSingleton, nullptr);
  EXPECT_EQ(moduleobjects::AssertionText(), "");
}

}  // namespace
