// A UI thread for in-process window tests: it serves its message queue and runs a test's work
// there, waiting until that work and everything it caused are done (Run), until the work's result
// is there (Call), or not at all (Post).
#pragma once

#include <windows.h>
#include "hu/clock.h"
#include "hu/thread_idle.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace hu::testing {

class UiThread {
public:
  // Manual: the thread switches the clock to manual and drives it, so a sleep there moves the
  // clock on at once; the clock goes back to real when the thread ends. Untouched: the test
  // decides the clock.
  enum class Clock { Manual, Untouched };

  explicit UiThread(Clock clock = Clock::Manual) {
    m_thread = std::thread([this, clock] {
      m_id = GetCurrentThreadId();
      if (clock == Clock::Manual) hu::clock::UseManual();
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts to it
      m_ready.test_and_set();
      m_ready.notify_all();
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kRun && !msg.hwnd) {
          std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(msg.lParam));
          (*work)();
          continue;
        }
        if (msg.message == kRunWaited && !msg.hwnd) {
          (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
          continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (clock == Clock::Manual) hu::clock::UseReal();
    });
    m_ready.wait(false);
  }
  ~UiThread() {
    PostThreadMessageW(m_id, WM_QUIT, 0, 0);
    m_thread.join();
  }
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  DWORD Id() const { return m_id; }

  // Runs work on the UI thread and waits until it and everything it caused are done.
  // The work stays the caller's: a modal loop that takes the message without running it leaves
  // nothing behind.
  void Run(std::function<void()> work) {
    PostThreadMessageW(m_id, kRunWaited, 0, reinterpret_cast<LPARAM>(&work));
    Idle();
  }
  // Runs work on the UI thread and returns its result as soon as it is there, while the thread
  // may still go on with what the work caused.
  template <class Work>
  auto Call(Work work) -> decltype(work()) {
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    Post([&task] { task(); });
    return result.get();
  }
  // Queues work for the UI thread and returns at once.
  void Post(std::function<void()> work) {
    PostThreadMessageW(m_id, kRun, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(work))));
  }
  // Waits until the UI thread has done everything queued to it.
  void Idle() { hu::WaitThreadIdle(m_id); }
  // Moves the manual clock on from the thread that drives it.
  void Advance(uint64_t ms) {
    Run([ms] { hu::clock::Advance(ms); });
  }

private:
  static constexpr UINT kRun = WM_APP + 0x3FF;
  static constexpr UINT kRunWaited = WM_APP + 0x3FE;
  std::thread m_thread;
  std::atomic_flag m_ready;
  DWORD m_id = 0;
};

}  // namespace hu::testing
