// SetTimer / KillTimer on the platform clock. A timer belongs to the queue of its window's thread
// (or, without a window, of the calling thread); the queue makes WM_TIMER when it is otherwise empty.
#include "hu/clock.h"
#include "user_state.h"
#include "win/errors.h"

#include <algorithm>

using namespace hu::user;

namespace {

constexpr UINT kMinimumPeriodMs = 10;  // as Windows: a 0 ms timer must not starve the queue

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> queue = hwnd ? nullptr : CurrentQueue();
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (hwnd) {
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    queue = w->queue;
  }
  UINT period = std::max(elapseMs, kMinimumPeriodMs);
  uint64_t due = hu::clock::NowMs() + period;
  auto existing = std::find_if(queue->timers.begin(), queue->timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (existing != queue->timers.end() && (hwnd || id)) {
    *existing = Timer{hwnd, id, period, due, proc};
  } else {
    if (!hwnd) {
      // Thread timers get ids of their own, unique in the process and never 0.
      do { id = ++s.nextThreadTimerId; } while (id == 0);
    }
    queue->timers.push_back(Timer{hwnd, id, period, due, proc});
  }
  WakeLocked(*queue);
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  std::shared_ptr<ThreadQueue> queue;
  if (hwnd) {
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    queue = w->queue;
  } else {
    // A thread timer may be killed from any thread of the process: its id is unique.
    for (auto& [tid, q] : s.queues)
      for (const Timer& t : q->timers)
        if (!t.hwnd && t.id == id) queue = q;
  }
  if (!queue) return FALSE;
  size_t removed = std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return removed ? TRUE : FALSE;
}
