// Message traffic between threads of one process: a send's round trip (against a condition-variable
// round trip between two threads of the same run, anchors.h) and a broadcast (against one
// such send). No other process takes part, but the threads' CPUs matter as a process's do: both
// ratios are taken in alternating blocks, once more with every thread of the process pinned to
// one CPU (a block's helper thread of the condition variable starts pinned with this one).
// across_cpu counts the blocks whose window threads last ran on another CPU than this thread; the
// condition variable's helper lives only for its block and is not counted.
#include <windows.h>
#include "anchors.h"

#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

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
        hwnds_.push_back(
            CreateWindowExW(0, u"BenchAnswer", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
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
  pid_t Thread() const { return static_cast<pid_t>(id_); }

private:
  std::thread thread_;
  std::vector<HWND> hwnds_;
  DWORD id_ = 0;
};

// x_condvar (x_condvar_pinned): a send over a condition-variable round trip, in blocks of 200.
void BM_CrossThreadSendRoundTrip(benchmark::State& state) {
  WindowThread other(1);
  HWND target = other.First();
  auto send = [&] { benchmark::DoNotOptimize(SendMessageW(target, WM_USER, 0, 0)); };
  const bench::RoundTrips sends{[&] { return bench::NsPerCall(send, 200); }, {other.Thread()}};
  const bench::RoundTrips condVar{[] { return bench::CondVarPingPongNs(200); }, {}};
  const bench::Comparison free = bench::Compare(sends, condVar);
  const bench::Comparison pinned = bench::ComparePinned(sends, condVar);
  for (auto _ : state) send();
  bench::Report(state, "x_condvar", free, pinned);
}
BENCHMARK(BM_CrossThreadSendRoundTrip);

// x_send (x_send_pinned): a broadcast over a send to one of its windows, in blocks of 20
// broadcasts and 200 sends.
void BM_BroadcastTo20WindowsOn3Threads(benchmark::State& state) {
  std::vector<std::unique_ptr<WindowThread>> threads;
  threads.push_back(std::make_unique<WindowThread>(7));
  threads.push_back(std::make_unique<WindowThread>(7));
  threads.push_back(std::make_unique<WindowThread>(6));
  HWND one = threads.front()->First();
  auto broadcast = [] { SendMessageW(HWND_BROADCAST, WM_USER, 0, 0); };
  std::vector<pid_t> windowThreads;
  for (const auto& thread : threads) windowThreads.push_back(thread->Thread());
  const bench::RoundTrips broadcasts{[&] { return bench::NsPerCall(broadcast, 20); }, windowThreads};
  const bench::RoundTrips sends{[&] { return bench::NsPerCall([&] { SendMessageW(one, WM_USER, 0, 0); }, 200); },
                                {threads.front()->Thread()}};
  const bench::Comparison free = bench::Compare(broadcasts, sends);
  const bench::Comparison pinned = bench::ComparePinned(broadcasts, sends);
  for (auto _ : state) broadcast();
  bench::Report(state, "x_send", free, pinned);
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_BroadcastTo20WindowsOn3Threads);

}  // namespace
