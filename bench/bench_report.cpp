/*
 * Sorts finished runs as Google Benchmark hands them over, then leaves the table to the base
 * reporter, which calls back into the two print overrides. Missing figures and the counters that
 * goals are held against gather in two member lists while the benchmarks run. PrintVerdicts reads
 * the second list, so it must come after the last run has been reported.
 */
#include "bench_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <string_view>
#include <unistd.h>

namespace bench {

namespace {

constexpr size_t kColumns = 100;
// A run's figures go below it, indented, as many to a line as fit.
constexpr std::string_view kIndent = "    ";
constexpr std::string_view kGap = "   ";

// Ratios keep three decimals' worth, times and counts their whole units.
std::string Number(double value) {
  // Four significant digits below 1000, so 1.23456 gives 1.235 and 55.126 gives 55.13. Larger
  // values need the other format: %.4g would turn 12345.6 into 1.235e+04 instead of 12346.
  char text[32];
  std::snprintf(text, sizeof text, std::fabs(value) >= 1000 ? "%.0f" : "%.4g", value);
  return text;
}

std::string CounterText(const benchmark::Counter& counter) {
  return Number(counter.value) + ((counter.flags & benchmark::Counter::kIsRate) ? "/s" : "");
}

// Leaves out what the library appends for settings, so a run it calls SendRoundTrip/real_time
// still matches a goal for SendRoundTrip.
std::string NameOf(const benchmark::BenchmarkReporter::Run& run) {
  const benchmark::BenchmarkName& name = run.run_name;
  return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

}  // namespace

// In colour only on a terminal, so that a report written to a file reads plainly. The counters are
// printed by this report, below their run, never as columns beside it.
Report::Report() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

void Report::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred) m_unmeasured.push_back(run.benchmark_name() + ": " + run.error_message);
    for (const auto& [name, counter] : run.counters)
      if (counter.value == kUnmeasured) m_unmeasured.push_back(run.benchmark_name() + ": " + name);
    // With repetitions only the median aggregate is kept, so five repetitions give a goal one
    // verdict, not five. A failed run is kept with no counters, which makes its goals read "not
    // measured" instead of vanishing.
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (single || median)
      m_measured.push_back({NameOf(run), run.error_occurred ? benchmark::UserCounters{} : run.counters});
  }
  ConsoleReporter::ReportRuns(runs);
}

void Report::PrintHeader(const Run& run) {
  // The base class adds a heading for any counters it finds, so it gets a copy without them.
  Run timesOnly = run;
  timesOnly.counters.clear();
  ConsoleReporter::PrintHeader(timesOnly);
}

void Report::PrintRunData(const Run& run) {
  Run timesOnly = run;
  timesOnly.counters.clear();
  ConsoleReporter::PrintRunData(timesOnly);
  std::ostream& out = GetOutputStream();
  std::string line;
  for (const auto& [name, counter] : run.counters) {
    const std::string item = name + " " + CounterText(counter);
    // With 80 characters on the line, an item of 13 still fits (4 + 80 + 3 + 13 = 100) and one of
    // 14 starts a new line. An item too wide for any line stands alone, with no blank line before
    // it.
    if (!line.empty() && kIndent.size() + line.size() + kGap.size() + item.size() > kColumns) {
      out << kIndent << line << '\n';
      line.clear();
    }
    if (!line.empty()) line += kGap;
    line += item;
  }
  if (!line.empty()) out << kIndent << line << '\n';
}

void Report::PrintVerdicts(const std::vector<Goal>& goals) const {
  struct Verdict {
    std::string name, value, goal, outcome;
  };
  std::vector<Verdict> verdicts;
  for (const Goal& goal : goals) {
    // A goal whose benchmark did not run, as under a filter, gets no verdict at all.
    for (const Measured& measured : m_measured) {
      if (measured.benchmark != goal.benchmark) continue;
      const auto counter = measured.counters.find(goal.figure);
      // The sentinel has to be caught here: -1 is below any positive goal and would otherwise pass
      // as "ok". The comparison below uses the unrounded value, so 1.30004 against 1.3 prints as
      // 1.3 and is still "over".
      const bool unmeasured = counter == measured.counters.end() || counter->second.value == kUnmeasured;
      const double value = unmeasured ? 0 : counter->second.value;
      verdicts.push_back({goal.benchmark + " " + goal.figure, unmeasured ? "-" : Number(value),
                          "at most " + Number(goal.most),
                          unmeasured           ? "not measured"
                          : value <= goal.most ? "ok"
                                               : "over"});
    }
  }
  std::ostream& out = GetOutputStream();
  out << '\n';
  if (verdicts.empty()) {
    out << "No figure of this run has a goal (bench/README.md).\n";
    return;
  }
  // The widths need every verdict first, hence the second pass for printing.
  size_t nameWidth = 0, valueWidth = 0, goalWidth = 0;
  for (const Verdict& v : verdicts) {
    nameWidth = std::max(nameWidth, v.name.size());
    valueWidth = std::max(valueWidth, v.value.size());
    goalWidth = std::max(goalWidth, v.goal.size());
  }
  out << "Each figure against its goal:\n";
  for (const Verdict& v : verdicts) {
    out << std::left << std::setw(static_cast<int>(nameWidth)) << v.name << "  " << std::right
        << std::setw(static_cast<int>(valueWidth)) << v.value << "  " << std::left
        << std::setw(static_cast<int>(goalWidth)) << v.goal << "  " << v.outcome << '\n';
  }
  out << std::flush;
}

}  // namespace bench
