// A storm of calls from the phone: 200 lines a second for 10 s to the stand-in stack, in cycles of
// ring, caller identification and hang-up (or ring, caller identification, answer on the phone and
// hang-up), over the real programs. Then one more call rings: `catch_up_ms` is the time from the storm's last line to
// that call's number on the MCU's line, `quiet_ring_ms` the same for a call on a quiet phone, and `frames` the shell's
// frames to the MCU from the storm's start to that number.
#include "phone_bench_device.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLinesPerSecond = 200;
constexpr int kStormSeconds = 10;
constexpr const char* kHungFrame = "< 55 03 10 02 02 E9";
// The number frame of the call after the storm: 5559999.
constexpr const char* kAfterStormNumber = "< 55 0A 10 02 20 35 35 35 39 39 39 39";

// Rings 5559999 with its caller's identification; the milliseconds to its number on the MCU's line.
double RingAfterStorm(bench::PhoneBenchDevice& device, Clock::time_point from) {
  device.Control("ring 5559999");
  device.Control("callerid 5559999");
  if (!device.WaitForFrame(kAfterStormNumber, std::chrono::seconds(900))) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// cycle: the lines of one call; "#" stands for its number.
void CallStorm(benchmark::State& state, const std::vector<std::string>& cycle) {
  bench::PhoneBenchDevice device("hu-storm-bench");
  if (!device.Connected()) return state.SkipWithError("the phone never connected");
  const double quiet = RingAfterStorm(device, Clock::now());
  device.Control("remote-hangup");
  device.WaitForFrame(kHungFrame);
  device.TakeShellFrameCount();

  for (auto _ : state) {
    const auto start = Clock::now();
    int frames = 0;
    const auto pace = std::chrono::microseconds(1000000 / kLinesPerSecond);
    size_t line = 0;
    for (; line < size_t{kLinesPerSecond * kStormSeconds}; ++line) {
      std::string text = cycle[line % cycle.size()];
      if (const size_t at = text.find('#'); at != std::string::npos)
        text.replace(at, 1, "55" + std::to_string(10000 + line / cycle.size() % 80000));
      device.Control(text);
      frames += device.TakeShellFrameCount();  // the pipe stays drained
      std::this_thread::sleep_until(start + pace * (line + 1));
    }
    if (line % cycle.size() != 0) device.Control("remote-hangup");
    const auto stormEnd = Clock::now();
    const double catchUp = RingAfterStorm(device, stormEnd);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (catchUp < 0) return state.SkipWithError("the call after the storm never reached the MCU");
    state.counters["catch_up_ms"] = catchUp - quiet;
    state.counters["after_storm_ring_ms"] = catchUp;
    state.counters["quiet_ring_ms"] = quiet;
    state.counters["frames"] = frames + device.TakeShellFrameCount();
  }
}

void BM_RingCallerIdHangUpStorm(benchmark::State& state) {
  CallStorm(state, {"ring #", "callerid #", "remote-hangup"});
}
void BM_RingAnswerHangUpStorm(benchmark::State& state) {
  CallStorm(state, {"ring #", "callerid #", "remote-answer", "remote-hangup"});
}
BENCHMARK(BM_RingCallerIdHangUpStorm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RingAnswerHangUpStorm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
