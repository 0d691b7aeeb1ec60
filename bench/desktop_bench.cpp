// Messages, touches and pixels across processes through the window server, each against its
// anchor measured in the same run:
//   SendRoundTrip            a send to a window of another process   / a raw stream ping-pong
//   BroadcastThreeProcesses  a synchronous broadcast to 20 windows   / one send of the same run
//   TouchToHandler           a press from a winctl connection to the window's handler / the stream
//   ShotRoundTrip            a screenshot asked of the server (its single thread's work in it)
//   DrawingToComposedFrame   a window fills itself, then a screenshot shows it
// The benchmark runs its own server and helper programs on a private desktop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "anchors.h"
#include "hu/desktop_link.h"
#include "hu/window_record.h"
#include "desktop_clients.h"
#include "platform/testing/private_desktop.h"
#include <windows.h>

namespace {

using Clock = std::chrono::steady_clock;

hu::testing::PrivateDesktop* g_desktop = nullptr;

size_t WindowsOf(const std::u16string& className) {
  size_t n = 0;
  for (const hu::TopLevelWindow& w : hu::Registry().WindowsTopFirst()) n += w.className == className;
  return n;
}

void WaitForWindows(const std::u16string& className, size_t count) {
  while (WindowsOf(className) < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

double NsPerIteration(Clock::duration elapsed, int64_t iterations) {
  return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

void SendRoundTrip(benchmark::State& state) {
  HWND echo = FindWindowW(u"Echo", nullptr);
  UINT answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");
  auto send = [&] { benchmark::DoNotOptimize(SendMessageW(echo, answer, 0, 0)); };
  state.counters["x_stream"] = bench::MedianRatio([&] { return bench::NsPerCall(send, 1000); },
                                                  [] { return bench::StreamPingPongNs(1000); });
  const auto start = Clock::now();
  for (auto _ : state) send();
  state.counters["anchor_us"] = bench::StreamPingPongNs() / 1000;
  state.counters["send_us"] = NsPerIteration(Clock::now() - start, state.iterations()) / 1000;
}
BENCHMARK(SendRoundTrip)->UseRealTime();

// 20 windows in three processes, in three runs of z-order; the broadcast returns after the last
// has answered. x_rotating_send shows what a send costs when each goes to another of the three
// programs, as a broadcast's runs do, against sends to one program.
void BroadcastThreeProcesses(benchmark::State& state) {
  HWND echo = FindWindowW(u"Echo", nullptr);
  UINT answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");
  std::vector<HWND> oneEach;  // the top window of each program
  DWORD last = 0;
  for (const hu::TopLevelWindow& w : hu::Registry().WindowsTopFirst())
    if (std::exchange(last, w.processId) != w.processId) oneEach.push_back(w.hwnd);
  size_t next = 0;
  auto broadcast = [&] { SendMessageW(HWND_BROADCAST, answer, 0, 0); };
  auto send = [&] { SendMessageW(echo, answer, 0, 0); };
  auto rotating = [&] { SendMessageW(oneEach[next++ % oneEach.size()], answer, 0, 0); };
  state.counters["x_send"] = bench::MedianRatio([&] { return bench::NsPerCall(broadcast, 100); },
                                                [&] { return bench::NsPerCall(send, 1000); });
  state.counters["x_rotating_send"] = bench::MedianRatio([&] { return bench::NsPerCall(rotating, 999); },
                                                         [&] { return bench::NsPerCall(send, 999); });
  for (auto _ : state) broadcast();
}
BENCHMARK(BroadcastThreeProcesses)->UseRealTime();

bool g_touched = false;

LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) g_touched = true;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakeWindow(const char16_t* name, RECT r) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Plain;
  wc.lpszClassName = name;
  RegisterClassW(&wc);
  return CreateWindowExW(0, name, u"", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         nullptr, nullptr, nullptr, nullptr);
}

// Pumps this thread's queue until the window's handler has seen the touch.
void PumpUntilTouched() {
  MSG m;
  while (!g_touched && GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
  g_touched = false;
}

// A press from winctl's connection until the window's procedure runs on this process's UI thread
// (idle in its message loop when the press comes); the release is not timed.
void TouchToHandler(benchmark::State& state) {
  HWND target = MakeWindow(u"BenchTouch", RECT{600, 300, 700, 400});
  bench::Finger finger(g_desktop->SocketPath(), 650, 350);
  auto pressNs = [&] {
    finger.Press();
    PumpUntilTouched();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - finger.TouchedAt()).count();
    finger.Release();
    PumpUntilTouched();
    return ns;
  };
  pressNs();  // activates the window; the timed presses find it active
  auto medianPressNs = [&] {
    std::vector<double> ns;
    for (int i = 0; i < 51; ++i) ns.push_back(pressNs());
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
  };
  state.counters["x_stream"] = bench::MedianRatio(medianPressNs, [] { return bench::StreamPingPongNs(1000); });
  for (auto _ : state) state.SetIterationTime(pressNs() / 1e9);
  DestroyWindow(target);
}
BENCHMARK(TouchToHandler)->UseManualTime();

// server_cpu_ms: the time a screenshot takes of the server's single thread.
void ShotRoundTrip(benchmark::State& state) {
  const double before = g_desktop->ServerCpuMs();
  for (auto _ : state) benchmark::DoNotOptimize(hu::desk::Call(hu::desk::Shot{}));
  state.counters["server_cpu_ms"] = (g_desktop->ServerCpuMs() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(ShotRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// A full-screen window fills itself and tells the server; the server composes the frame and
// hands it back (the 1.5 MB answer included).
void DrawingToComposedFrame(benchmark::State& state) {
  HWND canvas = MakeWindow(u"BenchCanvas", RECT{0, 0, 800, 480});
  RECT all{0, 0, 800, 480};
  COLORREF color = 0;
  for (auto _ : state) {
    HBRUSH brush = CreateSolidBrush(color++ & 0xFF);
    PAINTSTRUCT ps;
    InvalidateRect(canvas, nullptr, FALSE);
    HDC dc = BeginPaint(canvas, &ps);
    FillRect(dc, &all, brush);
    EndPaint(canvas, &ps);
    DeleteObject(brush);
    benchmark::DoNotOptimize(hu::desk::Call(hu::desk::Shot{}));
  }
  DestroyWindow(canvas);
}
BENCHMARK(DrawingToComposedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Ends with the process, after its link: a program whose server goes while it runs ends at once.
  static hu::testing::PrivateDesktop desktop;
  g_desktop = &desktop;
  // One process after the other, so that z-order holds them in three runs: 9, 10 and Echo.
  const std::string app = HU_PROGRAMS_DIR "/hu_winapp";
  desktop.Spawn({app, "window", "Echo", "000000", "0", "0", "10", "10"});
  WaitForWindows(u"Echo", 1);
  desktop.Spawn({app, "many", "10", "Many"});
  WaitForWindows(u"Many", 10);
  desktop.Spawn({app, "many", "9", "Many"});
  WaitForWindows(u"Many", 19);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
