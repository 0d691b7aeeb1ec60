// Sending: a direct call on the window's own thread; to another thread a record in its queue,
// while the sender keeps serving the messages sent to its own windows (never posted ones).
#include <chrono>
#include <cstdlib>

#include "hu/desktop_link.h"
#include "hu/window_registry.h"
#include "remote_messages.h"
#include "message_queue.h"
#include "win/debug.h"
#include "win/errors.h"
#include "win/ids.h"
#include "win/strings.h"

namespace hu::user {
namespace {

// A thread counts as hung when it has not looked at its queue for this long while busy.
constexpr uint64_t kHungMs = 5000;

// A send to another process without a time-out of its own is given up after this long, so that
// a program that stopped reading hangs no one for ever. HU_SEND_TIMEOUT_MS sets another limit.
UINT RemoteGiveUpMs() {
  static const UINT limit = [] {
    const char* value = std::getenv("HU_SEND_TIMEOUT_MS");
    unsigned long ms = value ? std::strtoul(value, nullptr, 10) : 0;
    return ms > 0 && ms < INFINITE ? static_cast<UINT>(ms) : 10000u;
  }();
  return limit;
}

struct SendOptions {
  UINT flags = SMTO_NORMAL;
  UINT timeoutMs = INFINITE;
  bool notify = false;  // SendNotifyMessage: nobody waits for the result
};

void TraceGivenUp(HWND hwnd, UINT message, UINT ms) {
  WCHAR text[160];
  wsprintfW(text, u"SendMessage: no answer from window %08X of another program to message %04X in %u ms; given up\r\n",
            static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd)), message, ms);
  OutputDebugStringW(text);
}

void AbandonLocked(ThreadQueue& target, SentMessage* rec) {
  for (auto it = target.sent.begin(); it != target.sent.end(); ++it)
    if (it->record == rec) {
      target.sent.erase(it);
      return;
    }
  rec->abandoned = true;  // being handled now; the record is kept alive by the queue entry
}

// Waits until the record is done, handling the sends that reach this thread meanwhile (never
// posted messages). False when the time-out passed first.
bool WaitDoneLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me, const SentMessage& rec,
                    const SendOptions& options) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
  while (!rec.done) {
    if (!(options.flags & SMTO_BLOCK) && !me.sent.empty()) {
      HandleOneSentLocked(lock, me);
      continue;
    }
    if (options.timeoutMs == INFINITE) {
      me.wake.wait(lock);
    } else if (me.wake.wait_until(lock, deadline) == std::cv_status::timeout && !rec.done) {
      return false;
    }
  }
  return true;
}

// The same for a send to another process: while no other thread of ours reads the server's
// frames, this one reads them itself, so that its answer needs no hand-over between threads.
bool WaitRemoteDoneLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me, const SentMessage& rec,
                          const SendOptions& options) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
  while (!rec.done) {
    if (!(options.flags & SMTO_BLOCK) && !me.sent.empty()) {
      HandleOneSentLocked(lock, me);
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    if (ReadLinkLocked(lock, me, static_cast<int>(left))) continue;
    if (me.wake.wait_until(lock, deadline) == std::cv_status::timeout && !rec.done) return false;
  }
  return true;
}

// A send to a window of another process, through the window server; the lock is held on entry
// and on return.
bool SendRemoteLocked(std::unique_lock<std::mutex>& lock, const std::shared_ptr<ThreadQueue>& me, HWND hwnd,
                      UINT message, WPARAM wParam, LPARAM lParam, const SendOptions& options, LRESULT* result) {
  struct RemoteSend : SentMessage {
    bool delivered = false;
  };
  const uint32_t id = options.notify ? 0 : hu::desk::NextId();
  auto frame = OutgoingSend(hwnd, message, wParam, lParam, id);
  if (!frame) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  lock.unlock();
  if (options.notify) {
    hu::desk::Notify(std::move(*frame));
    lock.lock();
    return true;
  }
  auto rec = std::make_shared<RemoteSend>();
  rec->sender = me;
  hu::desk::Start(std::move(*frame), [rec](hu::desk::Answer&& answer) {
    hu::desk::SendDoneNotice done;
    bool ok = answer.op == hu::desk::Op::SendDoneNotice &&
              hu::desk::Decode(answer.body.data(), answer.body.size(), done);
    std::lock_guard<std::mutex> g(State().lock);
    rec->delivered = ok && done.delivered;
    FinishSentLocked(*rec, ok ? static_cast<LRESULT>(done.result) : 0);
  });
  lock.lock();
  SendOptions bounded = options;
  if (options.timeoutMs == INFINITE) bounded.timeoutMs = RemoteGiveUpMs();
  if (!WaitRemoteDoneLocked(lock, *me, *rec, bounded)) {
    rec->abandoned = true;
    if (options.timeoutMs == INFINITE) {
      lock.unlock();
      TraceGivenUp(hwnd, message, bounded.timeoutMs);
      lock.lock();
    }
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  if (!rec->delivered) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (result) *result = rec->result;
  return true;
}

// False when the window is gone or the send timed out.
bool SendOne(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const SendOptions& options, LRESULT* result) {
  const std::shared_ptr<ThreadQueue>& me = CurrentQueue();
  UserState& s = State();
  std::unique_lock<std::mutex> lock(s.lock);
  Window* w = FindLocked(hwnd);
  if (!w && LinkedToServer()) return SendRemoteLocked(lock, me, hwnd, message, wParam, lParam, options, result);
  if (!w || !w->queue->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (w->queue == me) {
    lock.unlock();
    CopyDataCopy copy;
    SenderScope sender(GetCurrentProcessId());
    LRESULT r = CallWindow(hwnd, message, wParam, copy.Take(message, lParam));
    if (result) *result = r;
    return true;
  }
  std::shared_ptr<ThreadQueue> target = w->queue;
  if ((options.flags & SMTO_ABORTIFHUNG) && !target->idle && RealNowMs() - target->lastPumpRealMs > kHungMs) {
    SetLastError(ERROR_TIMEOUT);
    return false;
  }

  // A record that may be abandoned (time-out, notification) lives on the heap; a plain send's
  // record lives on this stack, since the sender waits until it is done.
  bool onHeap = options.notify || options.timeoutMs != INFINITE;
  struct CopyingRecord : SentMessage {
    CopyDataCopy copy;
  };
  std::shared_ptr<CopyingRecord> heap;
  CopyingRecord stackRecord;
  CopyingRecord* rec = &stackRecord;
  if (onHeap) {
    heap = std::make_shared<CopyingRecord>();
    rec = heap.get();
  }
  rec->hwnd = hwnd;
  rec->message = message;
  rec->wParam = wParam;
  rec->lParam = rec->copy.Take(message, lParam);
  if (!options.notify) rec->sender = me;
  target->sent.push_back(SentEntry{rec, heap});
  WakeLocked(*target);
  if (options.notify) return true;

  if (!WaitDoneLocked(lock, *me, *rec, options)) {
    AbandonLocked(*target, rec);
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  if (result) *result = rec->result;
  return true;
}

LRESULT SendOrBroadcast(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const SendOptions& options,
                        bool* ok) {
  LRESULT result = 0;
  if (hwnd != HWND_BROADCAST) {
    *ok = SendOne(hwnd, message, wParam, lParam, options, &result);
    return result;
  }
  // A snapshot in z-order; windows destroyed meanwhile are skipped by SendOne.
  for (HWND h : hu::Registry().HandlesTopFirst()) SendOne(h, message, wParam, lParam, options, nullptr);
  *ok = true;
  return 0;
}

}  // namespace
}  // namespace hu::user

using namespace hu::user;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool ok;
  return SendOrBroadcast(hwnd, message, wParam, lParam, SendOptions{}, &ok);
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            PDWORD_PTR result) {
  bool ok;
  LRESULT r = SendOrBroadcast(hwnd, message, wParam, lParam, SendOptions{flags, timeoutMs, false}, &ok);
  if (result) *result = static_cast<DWORD_PTR>(r);
  return ok ? TRUE : FALSE;
}

BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool ok;
  SendOrBroadcast(hwnd, message, wParam, lParam, SendOptions{SMTO_NORMAL, INFINITE, true}, &ok);
  return ok ? TRUE : FALSE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}
