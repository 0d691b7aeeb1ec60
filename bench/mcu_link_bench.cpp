// The MCU link: reassembly throughput, and the time from a frame's last byte on the pty to the
// frame callback on the reader thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "ComPort.h"
#include "McuReassembler.h"
#include "pty_pair.h"

namespace {

std::vector<BYTE> MixedStream() {
  std::vector<BYTE> stream;
  auto add = [&](std::vector<BYTE> payload) {
    unsigned sum = 0;
    stream.push_back(0x55);
    for (BYTE b : payload) {
      stream.push_back(b);
      sum += b;
    }
    stream.push_back(static_cast<BYTE>(-sum));
  };
  for (int i = 0; i < 100; ++i) {
    add({0x05, 0x10, 0x40, 0x81, 0x00, static_cast<BYTE>(i % 40)});
    add({0x03, 0x10, 0x10, 0x02});
    std::vector<BYTE> block{30, 0x10, 0x44, 0x80};
    block.resize(31, 7);
    add(block);
    stream.push_back(0x00);  // line noise
  }
  return stream;
}

void BM_Reassemble(benchmark::State& state) {
  const std::vector<BYTE> stream = MixedStream();
  int frames = 0;
  CMcuReassembler reassembler([](void* owner, BYTE*, int, BYTE*) { ++*static_cast<int*>(owner); }, &frames);
  for (auto _ : state) reassembler.Feed(stream.data(), static_cast<DWORD>(stream.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Reassemble);

std::atomic<int> g_seen{0};

void BM_PtyToFrameCallback(benchmark::State& state) {
  hu::testing::PtyPair line(12);
  CComPort port;
  port.m_pfnFrame = [](void*, BYTE*, int, BYTE*) { g_seen.fetch_add(1, std::memory_order_release); };
  if (!port.Open(NULL, 12, 38400, 0, 8, 1)) {
    state.SkipWithError("port did not open");
    return;
  }
  const std::vector<unsigned char> frame{0x55, 0x03, 0x10, 0x10, 0x02, 0xDB};
  for (auto _ : state) {
    const int before = g_seen.load();
    line.Send(frame);
    while (g_seen.load(std::memory_order_acquire) == before) {
    }
  }
  port.Close();
}
BENCHMARK(BM_PtyToFrameCallback)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
