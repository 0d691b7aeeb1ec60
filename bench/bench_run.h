// Every benchmark's run: Google Benchmark's, with an exit code a script can trust and a report that
// reads at 100 columns. A figure that could not be measured is -1 (or its benchmark skipped with an
// error); the run then says which and ends with 1. The run ends with a verdict: each figure that
// has a goal, its value, the goal, and "ok" or "over".
#pragma once

#include <initializer_list>
#include <string>

namespace bench {

// A figure that never came.
constexpr double kUnmeasured = -1;

// A figure's goal, as the benchmark states it or the docs promise: its value at most `most`. The
// value is what the benchmark reports, a ratio to the anchor measured in the same run or, where the
// goal is a time or a count, that.
struct Goal {
  std::string benchmark;  // as registered, with its arguments: "SendRoundTrip", "BM_StillHandling/16"
  std::string figure;     // one of the run's counters
  double most = 0;
};

// A benchmark's goals, declared once beside its registrations:
//   const bench::Goals goals{{"SendRoundTrip", "x_stream_pinned", 1.3}};
class Goals {
public:
  Goals(std::initializer_list<Goal> goals);
};

int RunBenchmarks(int* argc, char** argv);

}  // namespace bench
