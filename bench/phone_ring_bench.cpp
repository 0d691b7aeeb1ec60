// A ringing phone as the MCU hears of it: from the stand-in stack's ring, with the caller's
// identification right behind it (outside the phone mode the shell reports a call once the phone
// program can name the caller), to the shell's MCU frame that reports the incoming call, over the
// real programs (window server, MCU simulator, shell, phone program with the stand-in stack). The
// MCU simulator's frame log is read as it grows. x_condvar: the median over one condition-variable
// round trip between two threads (anchors.h), measured in the same run.
#include "anchors.h"
#include "phone_bench_device.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kIncomingFrame = "< 55 03 10 02 04 E7";
constexpr const char* kHungFrame = "< 55 03 10 02 02 E9";

void BM_RingToIncomingFrame(benchmark::State& state) {
  bench::PhoneBenchDevice device("hu-ring-bench");
  std::vector<double> latencies;
  bool reached = device.Connected();
  for (auto _ : state) {
    if (!reached) break;
    const auto start = Clock::now();
    device.Control("ring 5551234");
    device.Control("callerid 5551234");
    reached = device.WaitForFrame(kIncomingFrame);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    latencies.push_back(seconds);
    device.Control("remote-hangup");
    reached = reached && device.WaitForFrame(kHungFrame);
  }

  if (!reached || latencies.empty()) {
    state.SkipWithError("the incoming call never reached the MCU");
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies[latencies.size() / 2];
  state.counters["median_ms"] = median * 1000.0;
  state.counters["max_ms"] = latencies.back() * 1000.0;
  state.counters["x_condvar"] = median * 1e9 / bench::CondVarPingPongNs();
}
BENCHMARK(BM_RingToIncomingFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

}  // namespace
