// The anchors every cross-process or cross-thread benchmark is measured against, in the same run:
// the machine's own cost of the round trip that the benchmark's path cannot beat.
#pragma once

namespace bench {

// One round trip of 32 bytes over a raw AF_UNIX stream between this process and a child that
// echoes them (each side blocked in read): nanoseconds, the median of a few batches.
double StreamPingPongNs();

// One round trip between two threads that hand a turn to each other through a mutex and a
// condition variable: nanoseconds, the median of a few batches.
double CondVarPingPongNs();

}  // namespace bench
