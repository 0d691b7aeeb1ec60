// Per-thread queues: what GetMessage and PeekMessage find, in the order the programs rely on:
// sent messages, then posted ones (WM_QUIT after them), then WM_PAINT, then WM_TIMER.
#include "message_queue.h"

#include "hu/clock.h"
#include "hu/message_crossing.h"
#include "hu/message_sender.h"
#include "hu/thread_idle.h"
#include "hu/window_registry.h"
#include "remote_messages.h"
#include "win/errors.h"
#include "win/ids.h"
#include "win/time.h"

namespace hu::user {
namespace {

// Windows' own bound on a thread's posted messages: a producer with no consumer cannot eat the memory.
constexpr size_t kMaxPosted = 10000;
constexpr DWORD kErrorInvalidThreadId = 1444;

struct HandlingFrame {
  SentMessage* record;
  bool replied = false;
};
thread_local std::vector<HandlingFrame*> t_handling;
thread_local std::vector<DWORD> t_senders;

bool InRange(UINT message, UINT min, UINT max) { return (min == 0 && max == 0) || (message >= min && message <= max); }

bool MatchesWindowLocked(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msgHwnd == nullptr;
  for (Window* w = FindLocked(msgHwnd); w; w = w->IsTopLevel() ? nullptr : FindLocked(w->parent))
    if (w->hwnd == filter) return true;
  return false;
}

bool Matches(HWND msgHwnd, UINT message, HWND filter, UINT min, UINT max) {
  return InRange(message, min, max) && MatchesWindowLocked(msgHwnd, filter);
}

// One look at the queue; sent messages are handled on the way. True with a message in *out.
bool FetchLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max,
                 bool remove) {
  q.lastPumpMs = hu::clock::NowMs();
  while (!q.sent.empty()) HandleOneSentLocked(lock, q);
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!Matches(it->hwnd, it->message, filter, min, max)) continue;
    *out = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  if (q.quitPosted) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), State().cursor};
    if (remove) q.quitPosted = false;
    return true;
  }
  for (HWND h : q.needPaint) {
    Window* w = FindLocked(h);
    if (!w || !VisibleLocked(w) || !Matches(h, WM_PAINT, filter, min, max)) continue;
    *out = MSG{h, WM_PAINT, 0, 0, GetTickCount(), State().cursor};
    return true;
  }
  if (q.timers.empty()) return false;
  uint64_t now = hu::clock::NowMs();
  for (Timer& t : q.timers) {
    if (now < t.dueMs || !Matches(t.hwnd, WM_TIMER, filter, min, max)) continue;
    *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), State().cursor};
    // Ticks missed while the thread was busy fold into this one.
    if (remove) t.dueMs = now + t.periodMs;
    return true;
  }
  return false;
}

void WaitLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q) {
  UserState& s = State();
  q.idle = true;
  s.idleChanged.notify_all();
  uint64_t due = hu::clock::kNever;
  for (const Timer& t : q.timers) due = std::min(due, t.dueMs);
  // On the manual clock, advances wake the queue (hu::clock advance listener); in real time the
  // nearest timer sets the wait. A program linked to the server reads its links here when no
  // other thread does, so that a message from another program reaches this thread directly.
  const bool unbounded = due == hu::clock::kNever || hu::clock::IsManual();
  const uint64_t now = unbounded ? 0 : hu::clock::NowMs();
  const int timeoutMs = unbounded ? -1 : static_cast<int>(std::min<uint64_t>(due > now ? due - now : 0, INT32_MAX));
  WaitOnQueueLocked(lock, q, timeoutMs, true);
  q.idle = false;
}

bool GetOrPeek(MSG* msg, HWND filter, UINT min, UINT max, bool remove, bool wait) {
  const auto& q = CurrentQueue();
  UserState& s = State();
  std::unique_lock<std::mutex> lock(s.lock);
  MSG found;
  for (;;) {
    if (FetchLocked(lock, *q, &found, filter, min, max, remove)) break;
    if (!wait) return false;
    WaitLocked(lock, *q);
  }
  if (remove) q->lastMessage = found;
  if (msg) *msg = found;
  return true;
}

}  // namespace

bool PostLocked(ThreadQueue& q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (q.posted.size() >= kMaxPosted) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return false;
  }
  q.posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), State().cursor});
  WakeLocked(q);
  return true;
}

bool HasInputLocked(const ThreadQueue& q, DWORD mask) {
  if ((mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_INPUT)) && (!q.posted.empty() || q.quitPosted)) return true;
  if (mask & QS_PAINT)
    for (HWND h : q.needPaint)
      if (Window* w = FindLocked(h); w && VisibleLocked(w)) return true;
  if (mask & QS_TIMER) {
    uint64_t now = hu::clock::NowMs();
    for (const Timer& t : q.timers)
      if (now >= t.dueMs) return true;
  }
  return false;
}

bool VisibleLocked(const Window* w) {
  for (; w; w = w->IsTopLevel() ? nullptr : FindLocked(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

LPARAM CopyDataCopy::Take(UINT message, LPARAM lParam) {
  if (message != WM_COPYDATA || !lParam) return lParam;
  const auto* source = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  const auto* data = static_cast<const BYTE*>(source->lpData);
  bytes.assign(data, data + (data ? source->cbData : 0));
  header.dwData = source->dwData;
  header.cbData = static_cast<DWORD>(bytes.size());
  header.lpData = bytes.empty() ? nullptr : bytes.data();
  return reinterpret_cast<LPARAM>(&header);
}

void HandleOneSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q) {
  SentEntry entry = std::move(q.sent.front());
  q.sent.pop_front();
  HandlingFrame frame{entry.record};
  t_handling.push_back(&frame);
  SentMessage& rec = *entry.record;
  lock.unlock();
  LRESULT result;
  {
    SenderScope sender(rec.fromProcess ? rec.fromProcess : GetCurrentProcessId());
    result = rec.action ? rec.action(rec) : CallWindow(rec.hwnd, rec.message, rec.wParam, rec.lParam);
  }
  lock.lock();
  t_handling.pop_back();
  if (!frame.replied) FinishSentLocked(rec, result);
}

void FinishSentLocked(SentMessage& rec, LRESULT result) {
  // Once done is set and the lock released, a waiting sender may return and its record vanish.
  rec.result = result;
  rec.done = true;
  if (rec.sender && !rec.abandoned) WakeLocked(*rec.sender);
  if (rec.completion) rec.completion->DoneLocked(result);
}

SenderScope::SenderScope(DWORD process) { t_senders.push_back(process); }

SenderScope::~SenderScope() { t_senders.pop_back(); }

const std::vector<DWORD>& SendersOfThisThread() { return t_senders; }

}  // namespace hu::user

using namespace hu::user;

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  MSG m;
  GetOrPeek(&m, hwnd, filterMin, filterMax, true, true);
  if (msg) *msg = m;
  return m.message != WM_QUIT;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return GetOrPeek(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false);
}

BOOL WaitMessage() { return GetOrPeek(nullptr, nullptr, 0, 0, false, true); }

BOOL TranslateMessage(const MSG*) { return FALSE; }  // there is no keyboard to make WM_CHAR from

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure that a timer of this thread really holds is called, never a posted number.
    TIMERPROC proc = nullptr;
    {
      UserState& s = State();
      std::lock_guard<std::mutex> g(s.lock);
      for (const Timer& t : CurrentQueue()->timers)
        if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
          proc = t.proc;
    }
    if (proc) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
      return 0;
    }
  }
  if (!msg->hwnd) return 0;
  {
    UserState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    Window* w = FindLocked(msg->hwnd);
    if (!w || w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  SenderScope noSender(0);
  return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hu::SyncOnly(message)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);  // what it points at lives only as long as a send
    return FALSE;
  }
  if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
  UserState& s = State();
  if (hwnd == HWND_BROADCAST) {
    // This process's windows first, from what it knows of them itself, so that they have the
    // message without waiting for the server's list (every MCU notification the shell posts);
    // then the other programs' windows. A post waits for no handling, so which queue had it
    // first is no more seen here than between the threads of one process.
    const std::vector<HWND> own = hu::Registry().OwnHandlesTopFirst();
    {
      std::lock_guard<std::mutex> g(s.lock);
      for (HWND h : own)
        if (Window* w = FindLocked(h); w && w->queue->alive) PostLocked(*w->queue, h, message, wParam, lParam);
    }
    for (const BroadcastRun& run : OtherProgramRuns(message)) PostRemoteRun(run, message, wParam, lParam);
    return TRUE;
  }
  std::unique_lock<std::mutex> lock(s.lock);
  Window* w = FindLocked(hwnd);
  if (!w && LinkedToServer()) {
    lock.unlock();  // the server may be asked where the window lives
    return PostRemote(hwnd, message, wParam, lParam);
  }
  if (!w || !w->queue->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostLocked(*w->queue, hwnd, message, wParam, lParam);
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hu::SyncOnly(message)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (threadId == GetCurrentThreadId()) CurrentQueue();
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.queues.find(threadId);
  if (it == s.queues.end()) {
    SetLastError(kErrorInvalidThreadId);
    return FALSE;
  }
  return PostLocked(*it->second, nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  const auto& q = CurrentQueue();
  std::lock_guard<std::mutex> g(State().lock);
  q->quitPosted = true;
  q->quitCode = exitCode;
  WakeLocked(*q);
}

BOOL InSendMessage() { return !t_handling.empty(); }

BOOL ReplyMessage(LRESULT result) {
  if (t_handling.empty()) return FALSE;
  HandlingFrame* frame = t_handling.back();
  if (frame->replied) return FALSE;
  std::lock_guard<std::mutex> g(State().lock);
  frame->replied = true;
  FinishSentLocked(*frame->record, result);
  return TRUE;
}

DWORD GetMessagePos() {
  const auto& q = CurrentQueue();
  std::lock_guard<std::mutex> g(State().lock);
  return static_cast<DWORD>(MAKELONG(q->lastMessage.pt.x, q->lastMessage.pt.y));
}

LONG GetMessageTime() {
  const auto& q = CurrentQueue();
  std::lock_guard<std::mutex> g(State().lock);
  return static_cast<LONG>(q->lastMessage.time);
}

namespace hu {

DWORD SentMessageProcess() {
  const auto& senders = hu::user::SendersOfThisThread();
  return senders.empty() ? 0 : senders.back();
}

void WaitThreadIdle(DWORD threadId) {
  UserState& s = State();
  std::unique_lock<std::mutex> lock(s.lock);
  s.idleChanged.wait(lock, [&] {
    auto it = s.queues.find(threadId);
    return it != s.queues.end() && it->second->idle;
  });
}

}  // namespace hu
