#include "user_state.h"

#include "hu/clock.h"
#include "hu/desktop_link.h"
#include "hu/window_registry.h"
#include "message_queue.h"
#include "remote_messages.h"
#include "win/ids.h"

#include <algorithm>
#include <chrono>

namespace hu::user {
void TellHungNewsLocked() {
  UserState& s = State();
  ++s.hungNews;
  for (auto& [tid, q] : s.queues) WakeLocked(*q);
}

void TellHungNews() {
  std::lock_guard<std::mutex> g(State().lock);
  TellHungNewsLocked();
}

namespace {

// Manual clock advances make timers due: every waiting thread re-checks its queue.
void WakeAllQueues() {
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto& [tid, q] : s.queues) WakeLocked(*q);
}

// A thread that ends takes its queue and its windows with it, as on the device: no messages are
// sent to them any more, and threads waiting on a send to it get 0.
void EndThread(const std::shared_ptr<ThreadQueue>& q) {
  UserState& s = State();
  std::vector<HWND> gone;
  {
    std::lock_guard<std::mutex> g(s.lock);
    q->alive = false;
    for (SentEntry& e : q->sent) FinishSentLocked(*e.record, 0);
    q->sent.clear();
    q->timers.clear();
    s.queues.erase(q->threadId);
    for (auto it = s.windows.begin(); it != s.windows.end();) {
      if (it->second->queue == q) {
        gone.push_back(it->first);
        it = s.windows.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [h, w] : s.windows) std::erase_if(w->children, [&](HWND c) { return !s.windows.count(c); });
    if (!s.windows.count(s.focus)) s.focus = nullptr;
    if (!s.windows.count(s.capture)) s.capture = nullptr;
    s.idleChanged.notify_all();
  }
  for (HWND h : gone) RemoveFromRegistry(h);
}

// A thread that waits for its queue and would read the links itself: woken when the read turn
// is let go, so that it takes it.
class QueueWanter final : public desk::TurnWanter {
public:
  explicit QueueWanter(const std::shared_ptr<ThreadQueue>& queue) : m_queue(queue) {}
  void TurnFree() override {
    auto queue = m_queue.lock();
    if (!queue) return;
    std::lock_guard<std::mutex> g(State().lock);
    WakeLocked(*queue);
  }

private:
  std::weak_ptr<ThreadQueue> m_queue;
};

struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) EndThread(queue);
  }
};

}  // namespace

UserState& State() {
  static UserState* state = [] {
    auto* s = new UserState;  // outlives static destructors and thread-exit cleanups
    hu::clock::AddAdvanceListener(WakeAllQueues);
    return s;
  }();
  return *state;
}

const std::shared_ptr<ThreadQueue>& CurrentQueue() {
  thread_local QueueHolder holder;
  if (!holder.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = GetCurrentThreadId();
    q->lastPumpMs = hu::clock::NowMs();
    q->turnWanter = std::make_shared<QueueWanter>(q);
    UserState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.queues[q->threadId] = q;
    holder.queue = std::move(q);
  }
  return holder.queue;
}

Window* FindLocked(HWND hwnd) {
  auto& windows = State().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<Window> FindShared(HWND hwnd) {
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.windows.find(hwnd);
  return it == s.windows.end() ? nullptr : it->second;
}

Window* RootLocked(Window* w) {
  while (w && !w->IsTopLevel()) w = FindLocked(w->parent);
  return w;
}

RECT ScreenRectLocked(const Window* w) {
  RECT r = w->rect;
  for (const Window* p = w->IsTopLevel() ? nullptr : FindLocked(w->parent); p;
       p = p->IsTopLevel() ? nullptr : FindLocked(p->parent)) {
    r.left += p->rect.left;
    r.right += p->rect.left;
    r.top += p->rect.top;
    r.bottom += p->rect.top;
  }
  return r;
}

void PublishLocked(Window& w) {
  if (!w.IsTopLevel()) return;
  if (!(w.style & WS_VISIBLE)) {
    w.drawn = false;
    w.toldRefreshMs = 0;
  }
  TopLevelWindow t;
  t.hwnd = w.hwnd;
  t.processId = GetCurrentProcessId();
  t.threadId = w.threadId;
  t.owner = w.owner;
  t.className = w.cls->name;
  t.title = w.text;
  t.rect = w.rect;
  t.visible = (w.style & WS_VISIBLE) != 0;
  t.enabled = (w.style & WS_DISABLED) == 0;
  t.topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
  UncoveredParts uncovered;
  Registry().Update(t, &uncovered);
  PaintUncoveredLocked(uncovered);
}

namespace {

void PaintUncovered(const UncoveredParts& uncovered) {
  if (uncovered.empty()) return;
  std::lock_guard<std::mutex> g(State().lock);
  PaintUncoveredLocked(uncovered);
}

}  // namespace

void PlaceInRegistry(HWND hwnd, HWND insertAfter) {
  UncoveredParts uncovered;
  Registry().Place(hwnd, insertAfter, &uncovered);
  PaintUncovered(uncovered);
}

void RemoveFromRegistry(HWND hwnd) {
  UncoveredParts uncovered;
  Registry().Remove(hwnd, &uncovered);
  PaintUncovered(uncovered);
}

void WakeLocked(ThreadQueue& q) {
  q.idle = false;
  q.wake.notify_all();
  if (q.waiter) q.waiter->Wake();
  // A thread reading the link wakes by itself when what woke it came through the link.
  if (q.readsLink && q.threadId != GetCurrentThreadId()) desk::InterruptReader();
}

void WaitOnQueueLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q, int timeoutMs, bool readLink) {
  readLink = readLink && LinkedToServer();
  if (readLink) {
    // Taken before the lock is let go, so that a wake meanwhile ends the read (readsLink).
    desk::Turn turn = desk::TakeTurn(q.turnWanter);
    if (turn) {
      q.readsLink = true;
      lock.unlock();
      desk::ReadWithTurn(turn, timeoutMs);
      turn.Release();
      lock.lock();
      q.readsLink = false;
      return;
    }
  }
  if (timeoutMs < 0) {
    q.wake.wait(lock);
  } else if (timeoutMs > 0) {
    q.wake.wait_for(lock, std::chrono::milliseconds(timeoutMs));
  }
  if (readLink) desk::ForgetWanter(q.turnWanter.get());
}

LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    UserState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    Window* w = FindLocked(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace hu::user
