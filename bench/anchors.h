// The anchor of the benchmarks whose path crosses processes, measured in the same run (the one of
// paths between threads is thread_anchor.h): the machine's own cost of the round trip that the
// benchmark's path cannot beat. The machine is shared and its load moves, so a ratio is the median
// of rounds that measure the work and its anchor back to back.
#pragma once

#include <functional>

namespace bench {

// Nanoseconds per round trip of 32 bytes over a raw AF_UNIX stream between this process and a
// child that echoes them (each side blocked in read), over count round trips.
double StreamPingPongNs(int count = 2000);

// Nanoseconds per call of work, over count calls.
double NsPerCall(const std::function<void()>& work, int count);

// The median, over rounds, of work() / reference(), each round measuring the two back to back.
double MedianRatio(const std::function<double()>& work, const std::function<double()>& reference, int rounds = 15);

}  // namespace bench
