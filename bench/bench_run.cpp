#include "bench_run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

// The console's report, noting every run that failed or left a figure unmeasured.
class Reporter final : public benchmark::ConsoleReporter {
public:
  // In colour only on a terminal, so that a report written to a file reads plainly.
  Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) m_unmeasured.push_back(run.benchmark_name() + ": " + run.error_message);
      for (const auto& [name, counter] : run.counters)
        if (counter.value == kUnmeasured) m_unmeasured.push_back(run.benchmark_name() + ": " + name);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::vector<std::string>& Unmeasured() const { return m_unmeasured; }

private:
  std::vector<std::string> m_unmeasured;
};

}  // namespace

int RunBenchmarks(int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return 2;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const std::string& what : reporter.Unmeasured()) std::fprintf(stderr, "not measured: %s\n", what.c_str());
  return reporter.Unmeasured().empty() ? 0 : 1;
}

}  // namespace bench
