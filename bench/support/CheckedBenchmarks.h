// Runs a benchmark program's benchmarks so that a broken one cannot pass
// unseen: a benchmark that stops with SkipWithError (its set-up failed, or
// its check of what it measured no longer holds) prints no figure, and the
// program then exits with status 1 instead of 0.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace benchsupport {

// The display reporter that the command line chose (console, JSON or CSV),
// with a note of every run that reported an error.
class CErrorNotingReporter : public benchmark::BenchmarkReporter {
 public:
  CErrorNotingReporter() : m_display(benchmark::CreateDefaultDisplayReporter()) {}

  bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) ++m_failedRuns;
    m_display->ReportRuns(runs);
  }
  void Finalize() override { m_display->Finalize(); }

  int FailedRuns() const { return m_failedRuns; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> m_display;
  int m_failedRuns = 0;
};

// Runs the benchmarks the command line selected (after benchmark::Initialize)
// and answers the program's exit status: 0, or 1 when any of them reported an
// error.
inline int RunSelectedBenchmarks() {
  CErrorNotingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.FailedRuns() == 0) return 0;
  std::fprintf(stderr, "%d benchmark run(s) reported an error\n", reporter.FailedRuns());
  return 1;
}

// The whole main of a program that has nothing of its own to run.
inline int BenchmarkMain(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const int status = RunSelectedBenchmarks();
  benchmark::Shutdown();
  return status;
}

}  // namespace benchsupport
