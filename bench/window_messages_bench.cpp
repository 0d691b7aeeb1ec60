// Message traffic between threads of one process: a send's round trip (against a condition-variable
// ping-pong between two threads of the same run) and a broadcast (against one such send).
#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "anchors.h"
#include "windows.h"

namespace {

LRESULT CALLBACK Answer(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) return static_cast<LRESULT>(wParam) + 1;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterOnce() {
  static bool done = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Answer;
    wc.lpszClassName = u"BenchAnswer";
    return RegisterClassW(&wc) != 0;
  }();
  (void)done;
}

// A thread that owns some hidden windows and runs a message loop until it is asked to quit.
class WindowThread {
public:
  explicit WindowThread(int windows) {
    std::promise<void> ready;
    thread_ = std::thread([&] {
      RegisterOnce();
      for (int i = 0; i < windows; ++i)
        hwnds_.push_back(CreateWindowExW(0, u"BenchAnswer", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
      id_ = GetCurrentThreadId();
      ready.set_value();
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    });
    ready.get_future().wait();
  }
  ~WindowThread() {
    PostThreadMessageW(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND First() const { return hwnds_.front(); }

private:
  std::thread thread_;
  std::vector<HWND> hwnds_;
  DWORD id_ = 0;
};

using Clock = std::chrono::steady_clock;

double SendNs(HWND target, int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(SendMessageW(target, WM_USER, 0, 0));
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
}

void BM_CrossThreadSendRoundTrip(benchmark::State& state) {
  WindowThread other(1);
  HWND target = other.First();
  const double anchor = bench::CondVarPingPongNs();
  WPARAM n = 0;
  const auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(n = static_cast<WPARAM>(SendMessageW(target, WM_USER, n, 0)));
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["anchor_us"] = anchor / 1000;
  state.counters["x_condvar"] = ns / anchor;
}
BENCHMARK(BM_CrossThreadSendRoundTrip);

void BM_BroadcastTo20WindowsOn3Threads(benchmark::State& state) {
  std::vector<std::unique_ptr<WindowThread>> threads;
  threads.push_back(std::make_unique<WindowThread>(7));
  threads.push_back(std::make_unique<WindowThread>(7));
  threads.push_back(std::make_unique<WindowThread>(6));
  const double send = SendNs(threads.front()->First(), 2000);
  const auto start = Clock::now();
  for (auto _ : state) SendMessageW(HWND_BROADCAST, WM_USER, 0, 0);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * 20);
  state.counters["x_send"] = ns / send;
}
BENCHMARK(BM_BroadcastTo20WindowsOn3Threads);

}  // namespace

BENCHMARK_MAIN();
