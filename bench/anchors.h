// The anchors of every benchmark, measured in the same run as the work: the machine's own cost
// of the round trip that the benchmark's path cannot beat, between two processes for a path that
// crosses processes and between two threads for one that hands work from thread to thread. The
// machine is shared and its load moves, so a ratio is the median of rounds that measure the work
// and its anchor back to back.
//
// On a virtual machine whose idle CPUs halt at once, a round trip costs ~4 µs when both ends
// share a CPU and ~55 µs across CPUs, and the scheduler's choice sticks for 50-100 ms: a ratio
// of two blocks that ran on different sides of that choice means nothing. So a comparison of
// round trips runs subject and anchor in alternating short blocks from the same thread, notes
// after each block whether its two ends ran on one CPU, and is taken once more with both ends
// pinned to one CPU.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace benchmark {
class State;
}

namespace bench {

// Nanoseconds per round trip of 32 bytes over a raw AF_UNIX stream between this process and a
// child that echoes them (each side blocked in read), over count round trips.
double StreamPingPongNs(int count = 2000);
// The echoing child of StreamPingPongNs (started on first use).
pid_t StreamEchoProcess();

// Nanoseconds per round trip between this thread and another over one mutex and a condition
// variable (each side asleep until its turn), over count round trips.
double CondVarPingPongNs(int count = 20000);

// Nanoseconds per call of work, over count calls.
double NsPerCall(const std::function<void()>& work, int count);

// One side of a comparison: a block of round trips (it returns nanoseconds per round trip) and
// the processes at its other end, whose main threads answer or pass them on.
struct RoundTrips {
  std::function<double()> block;
  std::vector<pid_t> ends;
};

// Subject against anchor over pairs of blocks run one after the other on this thread.
struct Comparison {
  double ratio = 0;      // the median over pairs of subject / anchor
  double subjectNs = 0;  // the medians of each side's blocks
  double anchorNs = 0;
  int pairs = 0;
  int acrossCpus = 0;  // blocks (of either side) whose ends last ran on different CPUs
};
Comparison Compare(const RoundTrips& subject, const RoundTrips& anchor, int pairs = 15);

// The same with this thread and every thread of both sides' end processes pinned to the CPU this
// thread runs on; each thread gets its own CPUs back afterwards.
Comparison ComparePinned(const RoundTrips& subject, const RoundTrips& anchor, int pairs = 15);

// The two comparisons as counters: <name> and <name>_pinned the ratios, across_cpu and
// across_cpu_pinned the blocks that ran across CPUs (of 2 x pairs), <name>_us the subject's and
// anchor_us the anchor's median time, unpinned.
void Report(benchmark::State& state, const std::string& name, const Comparison& free, const Comparison& pinned);

// A second comparison of the same benchmark beside the one given to Report: <name> and
// <name>_pinned the ratios, <name>_across_cpu and <name>_across_cpu_pinned its blocks across CPUs
// (of 2 x pairs, as Report's blocks).
void ReportBeside(benchmark::State& state, const std::string& name, const Comparison& free, const Comparison& pinned);

// The threads of a process, for the ends of a path that runs between threads of this one.
std::vector<pid_t> ThreadsOf(pid_t process);

// Voluntary and involuntary context switches of every thread of the process so far.
long ContextSwitches(pid_t process);

}  // namespace bench
