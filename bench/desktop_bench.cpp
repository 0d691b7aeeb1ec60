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
#include <vector>

#include "anchors.h"
#include "hu/desktop_link.h"
#include "hu/window_record.h"
#include "private_desktop.h"
#include "windows.h"

namespace {

using Clock = std::chrono::steady_clock;

bench::PrivateDesktop* g_desktop = nullptr;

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

double SendNs(HWND echo, UINT answer, int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(SendMessageW(echo, answer, 0, 0));
  return NsPerIteration(Clock::now() - start, count);
}

void SendRoundTrip(benchmark::State& state) {
  HWND echo = FindWindowW(u"Echo", nullptr);
  UINT answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");
  SendNs(echo, answer, 100);  // the introduction and first touches stay out of the figure
  const double anchor = bench::StreamPingPongNs();
  const auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(echo, answer, 0, 0));
  const double ns = NsPerIteration(Clock::now() - start, state.iterations());
  state.counters["anchor_us"] = anchor / 1000;
  state.counters["x_stream"] = ns / anchor;
}
BENCHMARK(SendRoundTrip)->UseRealTime();

// 20 windows in three processes, in three runs of z-order; the broadcast returns after the last
// has answered.
void BroadcastThreeProcesses(benchmark::State& state) {
  HWND echo = FindWindowW(u"Echo", nullptr);
  UINT answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");
  SendMessageW(HWND_BROADCAST, answer, 0, 0);
  const double send = SendNs(echo, answer, 2000);
  const auto start = Clock::now();
  for (auto _ : state) SendMessageW(HWND_BROADCAST, answer, 0, 0);
  const double ns = NsPerIteration(Clock::now() - start, state.iterations());
  state.counters["send_us"] = send / 1000;
  state.counters["x_send"] = ns / send;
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
  finger.Press();  // activates the window; the timed presses find it active
  PumpUntilTouched();
  finger.Release();
  PumpUntilTouched();
  const double anchor = bench::StreamPingPongNs();
  std::vector<double> ns;
  for (auto _ : state) {
    finger.Press();
    PumpUntilTouched();
    ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - finger.TouchedAt()).count());
    state.SetIterationTime(ns.back() / 1e9);
    finger.Release();
    PumpUntilTouched();
  }
  std::sort(ns.begin(), ns.end());
  state.counters["anchor_us"] = anchor / 1000;
  state.counters["x_stream"] = ns[ns.size() / 2] / anchor;
  DestroyWindow(target);
}
BENCHMARK(TouchToHandler)->UseManualTime();

void ShotRoundTrip(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(hu::desk::Request<hu::desk::ShotAnswer>(hu::desk::Shot{}));
}
BENCHMARK(ShotRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    benchmark::DoNotOptimize(hu::desk::Request<hu::desk::ShotAnswer>(hu::desk::Shot{}));
  }
  DestroyWindow(canvas);
}
BENCHMARK(DrawingToComposedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::PrivateDesktop desktop(true);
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
