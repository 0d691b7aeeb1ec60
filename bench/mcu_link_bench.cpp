// The MCU link: reassembly and dispatch throughput, the time from a frame's last byte on the pty
// to the frame callback on the reader thread, and to its notification handled by a window on the
// UI thread, with a window server running as on the device (the median against a raw stream
// ping-pong in alternating blocks, anchors.h; the p99 against one display refresh).
#include "anchors.h"
#include "bench_run.h"
#include "platform/testing/private_desktop.h"
#include "platform/testing/pty_pair.h"
#include "shell/core/mcu/ComPort.h"
#include "shell/core/mcu/McuDispatcher.h"
#include "shell/core/mcu/McuPostedData.h"
#include "shell/core/mcu/McuReassembler.h"
#include "shell/messages/ShellMessages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <unistd.h>
#include <vector>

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
  CComPort port([](void*, BYTE*, int, BYTE*) { g_seen.fetch_add(1, std::memory_order_release); });
  if (!port.Open(NULL, 12, 38400, 0, 8, 1)) {
    state.SkipWithError("port did not open");
    return;
  }
  const std::vector<unsigned char> frame{0x55, 0x03, 0x10, 0x10, 0x02, 0xDB};
  for (auto _ : state) {
    const int before = g_seen.load();
    line.Send(frame);
    while (g_seen.load(std::memory_order_acquire) == before) {}
  }
  port.Close();
}
BENCHMARK(BM_PtyToFrameCallback)->UseRealTime();

bool g_bHandled = false;

LRESULT CALLBACK MenuReceiverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MCU_MENU || msg == WM_MCU_VOLUME || msg == WM_MCU_AUDIO) {
    g_bHandled = true;
    return 0;
  }
  return DefWindowProcW(hWnd, msg, wParam, lParam);
}

HWND MakeReceiver() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = MenuReceiverProc;
  wc.lpszClassName = u"McuBenchReceiver";
  RegisterClassW(&wc);
  return CreateWindowExW(0, u"McuBenchReceiver", u"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
}

void DrainQueue() {
  MSG m;
  while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// The whole path: pty, reader, reassembler, dispatcher, broadcast post, the UI thread's handler.
// Frames follow each other as fast as they are handled, far faster than the line's 38400 baud.
// The path stays within this process (no other program is on its desktop), its anchor crosses
// two: x_stream (x_stream_pinned) is the median frame of a block of 31 over a block of 200 stream
// round trips, so how many process round trips a frame costs. Its two threads meet the CPUs as
// two processes do, so pinning applies: the pinned ratio has this thread and the reader on one
// CPU, as the stream's two ends; across_cpu counts the blocks whose reader last ran on another
// CPU than this thread.
void BM_PtyToWindowHandler(benchmark::State& state, std::vector<unsigned char> frame) {
  hu::testing::PtyPair line(12);
  HWND receiver = MakeReceiver();
  AttachMcuPostedData();
  CComPort port(McuFrameCallback);
  const std::vector<pid_t> before = bench::ThreadsOf(getpid());
  if (!port.Open(NULL, 12, 38400, 0, 8, 1)) {
    state.SkipWithError("port did not open");
    return;
  }
  std::vector<pid_t> ends;  // the reader thread, the one that Open started
  for (pid_t thread : bench::ThreadsOf(getpid()))
    if (std::find(before.begin(), before.end(), thread) == before.end()) ends.push_back(thread);
  std::vector<double> all;
  auto frameNs = [&] {
    g_bHandled = false;
    const auto start = std::chrono::steady_clock::now();
    line.Send(frame);
    MSG m;
    while (!g_bHandled && GetMessageW(&m, NULL, 0, 0)) DispatchMessageW(&m);
    all.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    return all.back();
  };
  auto medianFrameNs = [&] {
    std::vector<double> ns;
    for (int i = 0; i < 31; ++i) ns.push_back(frameNs());
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
  };
  const bench::RoundTrips frames{medianFrameNs, ends};
  const bench::RoundTrips pings{[] { return bench::StreamPingPongNs(200); }, {bench::StreamEchoProcess()}};
  const bench::Comparison free = bench::Compare(frames, pings);
  const bench::Comparison pinned = bench::ComparePinned(frames, pings);
  for (auto _ : state) frameNs();
  port.Close();
  DetachMcuPostedData();
  DestroyWindow(receiver);
  std::sort(all.begin(), all.end());
  state.counters["median_us"] = all[all.size() / 2] / 1000;
  state.counters["p99_us"] = all[all.size() * 99 / 100] / 1000;
  bench::Report(state, "x_stream", free, pinned);
}
// A volume frame: its notification never leaves the shell, as most of the MCU's frames.
BENCHMARK_CAPTURE(BM_PtyToWindowHandler, volume, std::vector<unsigned char>{0x55, 0x03, 0x10, 0x40, 0x19, 0x94})
    ->UseRealTime();
// A menu frame: its notification reaches every program, so after posting it to the shell's own
// windows the reader looks the others' up in the shared window list (none on this desktop).
BENCHMARK_CAPTURE(BM_PtyToWindowHandler, menu, std::vector<unsigned char>{0x55, 0x03, 0x10, 0x10, 0x02, 0xDB})
    ->UseRealTime();

// Decoding and delivery of accepted frames on one thread: posts with their data copies, and
// synchronous sends, to one window of the thread.
void BM_DispatchFrames(benchmark::State& state) {
  HWND receiver = MakeReceiver();
  AttachMcuPostedData();
  const std::vector<BYTE> stream = MixedStream();
  CMcuReassembler reassembler(McuFrameCallback, NULL);
  for (auto _ : state) {
    reassembler.Feed(stream.data(), static_cast<DWORD>(stream.size()));
    DrainQueue();
  }
  DetachMcuPostedData();
  DestroyWindow(receiver);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 300), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DispatchFrames);

}  // namespace

int main(int argc, char** argv) {
  // Ends with the process, after its link: a program whose server goes while it runs ends at once.
  static hu::testing::PrivateDesktop desktop;
  MarkShellMessagesForTheLayer();
  return bench::RunBenchmarks(&argc, argv);
}
