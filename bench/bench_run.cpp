/*
 * Runs the chosen benchmarks through one Report, prints the verdicts and turns missing figures
 * into the exit code.
 */
#include "bench_run.h"

#include "bench_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {
namespace {

// A function's static, so the list exists whichever file's Goals object is constructed first.
std::vector<Goal>& DeclaredGoals() {
  static std::vector<Goal> goals;
  return goals;
}

}  // namespace

Goals::Goals(std::initializer_list<Goal> goals) {
  DeclaredGoals().insert(DeclaredGoals().end(), goals.begin(), goals.end());
}

int RunBenchmarks(int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return 2;
  Report report;
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  report.PrintVerdicts(DeclaredGoals());
  for (const std::string& what : report.Unmeasured()) std::fprintf(stderr, "not measured: %s\n", what.c_str());
  // A figure over its goal leaves the exit code at 0.
  return report.Unmeasured().empty() ? 0 : 1;
}

}  // namespace bench
