// Messages, touches and pixels across processes through the window server, each against its
// anchor measured in the same run (alternating blocks, once more pinned to one CPU: anchors.h):
//   SendRoundTrip            a send to a window of another process   / a raw stream ping-pong
//   PacedSend                one such send every 20 ms from this UI thread, idle in its message
//                            loop between / a stream ping-pong at the same spacing
//   BroadcastThreeProcesses  a synchronous broadcast to 20 windows   / one send to one of them
//   TouchToHandler           a press from a winctl connection to the window's handler / the stream
//   ShotRoundTrip            a screenshot asked of the server (its single thread's work in it)
//   DrawingToComposedFrame   a window fills itself, then a screenshot shows it
// The benchmark runs its own server and helper programs on a private desktop.
#include <windows.h>
#include "anchors.h"
#include "bench_run.h"
#include "desktop_clients.h"
#include "hu/desktop_link.h"
#include "hu/window_record.h"
#include "platform/testing/private_desktop.h"
#include "platform/testing/test_programs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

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

// The Echo program's window, its process, and a send to it that it answers.
struct Echo {
  HWND window = FindWindowW(u"Echo", nullptr);
  UINT answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");
  pid_t process() const {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return static_cast<pid_t>(pid);
  }
  void Send() const { benchmark::DoNotOptimize(SendMessageW(window, answer, 0, 0)); }
};

bench::RoundTrips StreamTrips(int count) {
  return {[count] { return bench::StreamPingPongNs(count); }, {bench::StreamEchoProcess()}};
}

// x_stream (x_stream_pinned): a send at full rate over a stream ping-pong, in blocks of 200.
void SendRoundTrip(benchmark::State& state) {
  const Echo echo;
  const bench::RoundTrips sends{[&] { return bench::NsPerCall([&] { echo.Send(); }, 200); }, {echo.process()}};
  const bench::Comparison free = bench::Compare(sends, StreamTrips(200));
  const bench::Comparison pinned = bench::ComparePinned(sends, StreamTrips(200));
  for (auto _ : state) echo.Send();
  bench::Report(state, "x_stream", free, pinned);
}
BENCHMARK(SendRoundTrip)->UseRealTime();

// Round trips, one on each tick of a 20 ms timer of this thread, which idles in its message loop
// (holding the read turn) between them: nanoseconds per round trip; the context switches of this
// process and of the other end are added up in switches.
constexpr int kPacedTrips = 10;
double PacedNs(const std::function<void()>& roundTrip, pid_t end, long& switches) {
  const long before = bench::ContextSwitches(getpid()) + bench::ContextSwitches(end);
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
  double ns = 0;
  for (int done = 0; done < kPacedTrips;) {
    MSG m;
    GetMessageW(&m, nullptr, 0, 0);
    if (m.message != WM_TIMER || m.hwnd || m.wParam != timer) {
      DispatchMessageW(&m);
      continue;
    }
    const auto start = Clock::now();
    roundTrip();
    ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++done;
  }
  KillTimer(nullptr, timer);
  switches += bench::ContextSwitches(getpid()) + bench::ContextSwitches(end) - before;
  return ns / kPacedTrips;
}

// x_stream (x_stream_pinned): one send every 20 ms over one stream ping-pong every 20 ms;
// switches_per_send and switches_per_ping count the context switches of both ends (and of this
// thread's timer) per round trip, unpinned.
void PacedSend(benchmark::State& state) {
  const Echo echo;
  const pid_t streamEcho = bench::StreamEchoProcess();
  constexpr int kPairs = 8;
  long sendSwitches = 0, pingSwitches = 0;
  auto sends = [&](long& switches) {
    return bench::RoundTrips{[&] { return PacedNs([&] { echo.Send(); }, echo.process(), switches); }, {echo.process()}};
  };
  auto pings = [&](long& switches) {
    return bench::RoundTrips{[&] { return PacedNs([] { bench::StreamPingPongNs(1); }, streamEcho, switches); },
                             {streamEcho}};
  };
  long ignored = 0;
  bench::Comparison free, pinned;
  for (auto _ : state) {
    free = bench::Compare(sends(sendSwitches), pings(pingSwitches), kPairs);
    pinned = bench::ComparePinned(sends(ignored), pings(ignored), kPairs);
  }
  bench::Report(state, "x_stream", free, pinned);
  state.counters["switches_per_send"] = static_cast<double>(sendSwitches) / (kPairs * kPacedTrips);
  state.counters["switches_per_ping"] = static_cast<double>(pingSwitches) / (kPairs * kPacedTrips);
}
BENCHMARK(PacedSend)->Iterations(1);

// 20 windows in three processes, in three runs of z-order; the broadcast returns after the last
// has answered. x_send (x_send_pinned): a broadcast over one send to one of them, in blocks of 20
// broadcasts and 200 sends; a broadcast's ends are the three programs (the windows' order is read
// from the shared list, not asked of the server). x_rotating_send shows what a send costs when
// each goes to another of the three programs, as a broadcast's runs do, against sends to one
// program, in blocks of 198 each.
void BroadcastThreeProcesses(benchmark::State& state) {
  const Echo echo;
  std::vector<HWND> oneEach;  // the top window of each program
  std::vector<pid_t> programs;
  DWORD last = 0;
  for (const hu::TopLevelWindow& w : hu::Registry().WindowsTopFirst())
    if (std::exchange(last, w.processId) != w.processId) {
      oneEach.push_back(w.hwnd);
      programs.push_back(static_cast<pid_t>(w.processId));
    }
  size_t next = 0;
  auto broadcast = [&] { SendMessageW(HWND_BROADCAST, echo.answer, 0, 0); };
  auto rotating = [&] { SendMessageW(oneEach[next++ % oneEach.size()], echo.answer, 0, 0); };
  const bench::RoundTrips broadcasts{[&] { return bench::NsPerCall(broadcast, 20); }, programs};
  const bench::RoundTrips sends{[&] { return bench::NsPerCall([&] { echo.Send(); }, 200); }, {echo.process()}};
  const bench::RoundTrips rotatingSends{[&] { return bench::NsPerCall(rotating, 198); }, programs};
  const bench::RoundTrips sameSends{[&] { return bench::NsPerCall([&] { echo.Send(); }, 198); }, {echo.process()}};
  const bench::Comparison free = bench::Compare(broadcasts, sends);
  const bench::Comparison pinned = bench::ComparePinned(broadcasts, sends);
  const bench::Comparison rotatingFree = bench::Compare(rotatingSends, sameSends);
  const bench::Comparison rotatingPinned = bench::ComparePinned(rotatingSends, sameSends);
  bench::Report(state, "x_send", free, pinned);
  bench::ReportBeside(state, "x_rotating_send", rotatingFree, rotatingPinned);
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

// The median of count single events, each timed alone.
double MedianNs(const std::function<double()>& one, int count) {
  std::vector<double> ns;
  for (int i = 0; i < count; ++i) ns.push_back(one());
  std::sort(ns.begin(), ns.end());
  return ns[ns.size() / 2];
}

// A press from winctl's connection until the window's procedure runs on this process's UI thread
// (idle in its message loop when the press comes); the release is not timed. x_stream: the median
// press of a block over the median single stream round trip of a block of as many (a mean of
// back-to-back round trips is another measure).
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
  constexpr int kBlock = 15;
  const bench::RoundTrips presses{[&] { return MedianNs(pressNs, kBlock); },
                                  {finger.Process(), g_desktop->ServerProcess()}};
  const bench::RoundTrips pings{[] { return MedianNs([] { return bench::StreamPingPongNs(1); }, kBlock); },
                                {bench::StreamEchoProcess()}};
  const bench::Comparison free = bench::Compare(presses, pings);
  const bench::Comparison pinned = bench::ComparePinned(presses, pings);
  for (auto _ : state) state.SetIterationTime(pressNs() / 1e9);
  bench::Report(state, "x_stream", free, pinned);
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

// A send's round trip costs 1.0 to 1.4 times a bare stream ping-pong (README.md), at most 1.3 on
// one CPU; paced from an idle message loop, at most 1.5.
const bench::Goals goals{
    {"SendRoundTrip", "x_stream", 1.4}, {"SendRoundTrip", "x_stream_pinned", 1.3}, {"PacedSend", "x_stream", 1.5}};

}  // namespace

int main(int argc, char** argv) {
  // Ends with the process, after its link: a program whose server goes while it runs ends at once.
  static hu::testing::PrivateDesktop desktop;
  g_desktop = &desktop;
  // One process after the other, so that z-order holds them in three runs: 9, 10 and Echo.
  const std::string app = hu::testing::TestProgram("hu_winapp").string();
  desktop.Spawn({app, "window", "Echo", "000000", "0", "0", "10", "10"});
  WaitForWindows(u"Echo", 1);
  desktop.Spawn({app, "many", "10", "Many"});
  WaitForWindows(u"Many", 10);
  desktop.Spawn({app, "many", "9", "Many"});
  WaitForWindows(u"Many", 19);

  return bench::RunBenchmarks(&argc, argv);
}
