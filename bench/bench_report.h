// The console's report of a benchmark run, at most 100 columns wide: each run's name and times on
// one line, its counters below it, wrapped; every run that failed or left a figure unmeasured
// noted; and at the end each figure that has a goal against it.
#pragma once

#include "bench_run.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

class Report final : public benchmark::ConsoleReporter {
public:
  Report();
  void ReportRuns(const std::vector<Run>& runs) override;

  // One line a figure that has a goal: its benchmark and name, its value, the goal, ok or over.
  void PrintVerdicts(const std::vector<Goal>& goals) const;
  const std::vector<std::string>& Unmeasured() const { return m_unmeasured; }

protected:
  void PrintHeader(const Run& run) override;
  void PrintRunData(const Run& run) override;

private:
  struct Measured {
    std::string benchmark;  // the function's name with its arguments
    benchmark::UserCounters counters;
  };
  std::vector<std::string> m_unmeasured;
  std::vector<Measured> m_measured;  // the runs a verdict reads: single runs, or the repetitions' medians
};

}  // namespace bench
