// Messages and pixels across processes through the window server: a send's round trip to a
// window of another process, a synchronous broadcast over three processes, and the time from a
// window's drawing to the composed frame. The benchmark runs its own server and helper programs
// on a private desktop.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hu/desktop_link.h"
#include "hu/window_record.h"
#include "windows.h"

extern char** environ;

namespace {

std::vector<pid_t> g_children;

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ);
  g_children.push_back(pid);
  return pid;
}

size_t WindowsOf(const std::u16string& className) {
  size_t n = 0;
  for (const hu::TopLevelWindow& w : hu::Registry().WindowsTopFirst()) n += w.className == className;
  return n;
}

void WaitForWindows(const std::u16string& className, size_t count) {
  while (WindowsOf(className) < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void SendRoundTrip(benchmark::State& state) {
  HWND echo = FindWindowW(u"Echo", nullptr);
  UINT answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(echo, answer, 0, 0));
}
// The least of the repetitions, next to the median: the cost when the machine is not busy.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(SendRoundTrip)->UseRealTime()->ComputeStatistics("min", Least);

// 20 windows in three processes; the broadcast returns after the last has answered.
void BroadcastThreeProcesses(benchmark::State& state) {
  UINT answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");
  for (auto _ : state) SendMessageW(HWND_BROADCAST, answer, 0, 0);
}
BENCHMARK(BroadcastThreeProcesses)->UseRealTime();

LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A full-screen window fills itself and tells the server; the server composes the frame and
// hands it back (the 1.5 MB answer included).
void DrawingToComposedFrame(benchmark::State& state) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Plain;
  wc.lpszClassName = u"BenchCanvas";
  RegisterClassW(&wc);
  HWND canvas = CreateWindowExW(0, u"BenchCanvas", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 480, nullptr, nullptr,
                                nullptr, nullptr);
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
BENCHMARK(DrawingToComposedFrame)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::string folder = (std::filesystem::temp_directory_path() / "hu-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  setenv("HU_DESKTOP", (folder + "/desktop").c_str(), 1);
  setenv("HU_ROOT", folder.c_str(), 1);
  Spawn({HU_BIN_DIR "/winserver", "--display", "none"});
  while (!hu::desk::Linked()) {
    hu::desk::ResetForTest();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string app = HU_PROGRAMS_DIR "/hu_winapp";
  Spawn({app, "window", "Echo", "000000", "0", "0", "10", "10"});
  Spawn({app, "many", "10", "Many"});
  Spawn({app, "many", "9", "Many"});
  WaitForWindows(u"Echo", 1);
  WaitForWindows(u"Many", 19);  // with Echo: 20 windows in 3 processes

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (pid_t pid : g_children) kill(pid, SIGTERM);
  for (pid_t pid : g_children) waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(folder);
  return 0;
}
