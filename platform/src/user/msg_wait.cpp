// Waiting on kernel objects and on the thread's own message queue at once.
#include "hu/clock.h"
#include "message_queue.h"
#include "win/errors.h"
#include "win/kernel.h"

#include <algorithm>
#include <chrono>

using namespace hu::user;

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask) {
  std::vector<std::shared_ptr<hu::Waitable>> keep;
  std::vector<hu::Waitable*> objects;
  for (DWORD i = 0; i < count; ++i) {
    keep.push_back(hu::FindWaitable(handles[i]));
    if (!keep.back()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(keep.back().get());
  }
  const std::shared_ptr<ThreadQueue>& q = CurrentQueue();
  UserState& s = State();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  hu::Waiter waiter;
  for (;;) {
    DWORD waitMs = INFINITE;
    DWORD timerMs = INFINITE;  // in real time nobody wakes the wait when a timer comes due
    {
      std::unique_lock<std::mutex> lock(s.lock);
      while (!q->sent.empty()) HandleOneSentLocked(lock, *q);
      if (HasInputLocked(*q, wakeMask)) return WAIT_OBJECT_0 + count;
      q->waiter = &waiter;
      if ((wakeMask & QS_TIMER) && !hu::clock::IsManual()) {
        uint64_t now = hu::clock::NowMs();
        for (const Timer& t : q->timers) timerMs = std::min<DWORD>(timerMs, static_cast<DWORD>(t.dueMs - now));
      }
    }
    if (timeoutMs != INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      waitMs = static_cast<DWORD>(std::max<int64_t>(left.count(), 0));
    }
    DWORD bounded = std::min(waitMs, timerMs);
    DWORD result = hu::WaitForObjects(objects, waitAll != FALSE, bounded, &waiter);
    {
      std::lock_guard<std::mutex> g(s.lock);
      q->waiter = nullptr;
    }
    // The queue changed, or a timer came due: look again (a sent message is handled, not reported).
    if (result == WAIT_OBJECT_0 + count || (result == WAIT_TIMEOUT && bounded < waitMs)) continue;
    return result;
  }
}
