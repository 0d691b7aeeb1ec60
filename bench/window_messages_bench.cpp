// Message traffic between threads of one process: a send's round trip (against a condition-variable
// round trip between two threads of the same run, anchors.h) and a broadcast (against one
// such send).
#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "anchors.h"
#include <windows.h>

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

void BM_CrossThreadSendRoundTrip(benchmark::State& state) {
  WindowThread other(1);
  HWND target = other.First();
  auto send = [&] { benchmark::DoNotOptimize(SendMessageW(target, WM_USER, 0, 0)); };
  state.counters["x_condvar"] = bench::MedianRatio([&] { return bench::NsPerCall(send, 2000); },
                                                   [] { return bench::CondVarPingPongNs(2000); });
  for (auto _ : state) send();
}
BENCHMARK(BM_CrossThreadSendRoundTrip);

void BM_BroadcastTo20WindowsOn3Threads(benchmark::State& state) {
  std::vector<std::unique_ptr<WindowThread>> threads;
  threads.push_back(std::make_unique<WindowThread>(7));
  threads.push_back(std::make_unique<WindowThread>(7));
  threads.push_back(std::make_unique<WindowThread>(6));
  HWND one = threads.front()->First();
  auto broadcast = [] { SendMessageW(HWND_BROADCAST, WM_USER, 0, 0); };
  state.counters["x_send"] = bench::MedianRatio([&] { return bench::NsPerCall(broadcast, 100); },
                                                [&] { return bench::NsPerCall([&] { SendMessageW(one, WM_USER, 0, 0); }, 2000); });
  for (auto _ : state) broadcast();
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_BroadcastTo20WindowsOn3Threads);

}  // namespace

BENCHMARK_MAIN();
