// The anchors of every benchmark, measured in the same run as the work: the machine's own cost
// of the round trip that the benchmark's path cannot beat, between two processes for a path that
// crosses processes and between two threads for one that hands work from thread to thread. The
// machine is shared and its load moves, so a ratio is the median of rounds that measure the work
// and its anchor back to back.
#pragma once

#include <functional>

namespace bench {

// Nanoseconds per round trip of 32 bytes over a raw AF_UNIX stream between this process and a
// child that echoes them (each side blocked in read), over count round trips.
double StreamPingPongNs(int count = 2000);

// Nanoseconds per round trip between this thread and another over one mutex and a condition
// variable (each side asleep until its turn), over count round trips.
double CondVarPingPongNs(int count = 20000);

// Nanoseconds per call of work, over count calls.
double NsPerCall(const std::function<void()>& work, int count);

// The median, over rounds, of work() / reference(), each round measuring the two back to back.
double MedianRatio(const std::function<double()>& work, const std::function<double()>& reference, int rounds = 15);

}  // namespace bench
