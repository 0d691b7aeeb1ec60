// Sending: a direct call on the window's own thread; to another thread a record in its queue,
// while the sender keeps serving the messages sent to its own windows (never posted ones).
#include "hu/clock.h"
#include "hu/desktop_link.h"
#include "hu/message_crossing.h"
#include "hu/window_record.h"
#include "message_queue.h"
#include "remote_messages.h"
#include "shared_registry.h"
#include "win/debug.h"
#include "win/errors.h"
#include "win/ids.h"
#include "win/strings.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace hu::user {
namespace {

// Win32's rule: a thread that is busy and has not looked at its queue for 5 s is hung (on the
// platform clock). Another program is judged by its link (hu::desk::HungFromMs), which ends every
// wait for it at the hung time.
constexpr uint64_t kHungMs = hu::desk::kHungMs;
using hu::clock::kNever;

// A send to another process without a time-out of its own is given up after HU_SEND_TIMEOUT_MS
// when that is set (the tests' short limit; past the hung time it changes nothing); kNever when
// it is not.
uint64_t RemoteGiveUpMs() {
  static const uint64_t limit = [] {
    const char* value = std::getenv("HU_SEND_TIMEOUT_MS");
    unsigned long ms = value ? std::strtoul(value, nullptr, 10) : 0;
    return ms > 0 && ms < INFINITE ? static_cast<uint64_t>(ms) : kNever;
  }();
  return limit;
}

bool ThreadHungLocked(const ThreadQueue& q) { return !q.idle && hu::clock::NowMs() - q.lastPumpMs >= kHungMs; }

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

void TraceLeftForHung(HWND hwnd, UINT message) {
  WCHAR text[160];
  wsprintfW(text, u"SendMessage: the program of window %08X is hung; message %04X waits for it, unanswered\r\n",
            static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd)), message);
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
// posted messages). readLink: the answer comes from another process, whose frames this thread
// reads itself when no other thread does; then news of a program found hung ends the wait too,
// for the caller to look again. False when the platform clock reached deadlineMs first, or news
// came.
bool WaitDoneLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me, const SentMessage& rec, UINT flags,
                    uint64_t deadlineMs, bool readLink) {
  const uint64_t news = State().hungNews;
  while (!rec.done) {
    if (readLink && State().hungNews != news) return false;
    if (!(flags & SMTO_BLOCK) && !me.sent.empty()) {
      HandleOneSentLocked(lock, me);
      continue;
    }
    int waitMs = -1;
    const uint64_t now = hu::clock::NowMs();
    if (deadlineMs != kNever && now >= deadlineMs) return false;
    // On the manual clock every advance wakes the queue; in real time the deadline ends the wait.
    if (deadlineMs != kNever && !hu::clock::IsManual())
      waitMs = static_cast<int>(std::min<uint64_t>(deadlineMs - now, INT32_MAX));
    WaitOnQueueLocked(lock, me, waitMs, readLink);
  }
  return true;
}

uint64_t DeadlineMs(UINT timeoutMs) { return timeoutMs == INFINITE ? kNever : hu::clock::NowMs() + timeoutMs; }

// The hung rule for another program, asked with the lock let go: what the link finds goes to the
// server. The lock is held on entry and on return.
uint64_t HungFromLocked(std::unique_lock<std::mutex>& lock, hu::desk::Peer& peer) {
  lock.unlock();
  const uint64_t from = hu::desk::HungFromMs(peer);
  lock.lock();
  return from;
}

// A send to windows of another process, waiting for the answer that the reading thread hands in.
class RemoteSend final : public SentMessage, public hu::desk::AnswerSink {
public:
  bool delivered = false;
  LPWSTR textOut = nullptr;  // WM_GETTEXT: the caller's buffer, while the caller still waits
  size_t textOutChars = 0;
  void Answered(hu::desk::Op op, const uint8_t* body, size_t size) override {
    hu::desk::AnswerOf<hu::desk::PeerSend> reply;
    const bool ok = op == reply.kOp && hu::desk::Decode(body, size, reply);
    std::lock_guard<std::mutex> g(State().lock);
    delivered = ok && reply.delivered;
    LRESULT answer = ok ? static_cast<LRESULT>(reply.result) : 0;
    if (textOut && !abandoned) {
      CopyTextBack(reply.copyBack, textOut, textOutChars);
      answer = static_cast<LRESULT>(std::char_traits<char16_t>::length(textOut));
    }
    FinishSentLocked(*this, answer);
  }
};

// A send written to the link of another process, until its answer comes or the wait ends.
struct RemoteWait {
  hu::desk::PeerRef peer;
  std::shared_ptr<RemoteSend> rec;
  HWND first = nullptr;
  UINT message = 0;
  uint64_t start = 0;
  uint64_t last = 0;  // the give-up, the caller's time-out, or the end of the broadcast's wait
};

// Writes a send to windows of another process, to be handled one after the other (a single send,
// or a run of a broadcast), on the link to that process; processId 0 when the process is not
// known yet. Nothing written is ever taken back: a program that is hung gets it as a notify, to
// handle when it takes its messages again, with a probe beside it, and the send fails at once
// with ERROR_TIMEOUT. The wait for the answer ends at lastMs at the latest (kNever: the hung time,
// the caller's time-out or the give-up). True when an answer is to be waited for (wait), or, for a
// notify, when it was written. The lock is held on entry and on return.
bool WriteRemoteLocked(std::unique_lock<std::mutex>& lock, const std::shared_ptr<ThreadQueue>& me, DWORD processId,
                       std::span<const HWND> windows, UINT message, WPARAM wParam, LPARAM lParam,
                       const SendOptions& options, uint64_t lastMs, RemoteWait& wait) {
  thread_local std::vector<uint8_t> frame;  // written before any nested send of this thread
  const uint32_t id = options.notify ? 0 : hu::desk::NextId();
  if (!OutgoingSend(frame, windows, message, wParam, lParam, id)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  lock.unlock();  // the server may be asked where the windows live
  SettleWindowChanges();
  const uint64_t first = hu::desk::FromHwnd(windows.front());
  hu::desk::PeerRef peer = processId ? hu::desk::PeerOfProcess(processId, first) : hu::desk::PeerOfWindow(first);
  if (!peer) {
    lock.lock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // Judged before anything goes: a notice to a program that reads nothing is held only within a
  // hung program's bounds once the link shows it hung.
  const bool hung = hu::desk::HungFromMs(*peer) <= hu::clock::NowMs();
  if (options.notify) {
    const bool written = hu::desk::SendToPeer(*peer, frame) != hu::desk::Written::Dropped;
    if (hung) hu::desk::Probe(*peer, first);
    lock.lock();
    if (!written) SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return written;
  }
  // Known hung before sending: nobody waits, and it owes no answer for this one; the probe is
  // what shows when it keeps up again.
  if (hung) {
    OutgoingSend(frame, windows, message, wParam, lParam, 0);
    // Past a hung program's bounds it is dropped, which the link traces itself.
    const bool left = hu::desk::SendToPeer(*peer, frame) != hu::desk::Written::Dropped;
    hu::desk::Probe(*peer, first);
    if (left && options.timeoutMs == INFINITE) TraceLeftForHung(windows.front(), message);
    lock.lock();
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  auto rec = std::make_shared<RemoteSend>();
  rec->sender = me;
  if (hu::CrossingOf(message) == hu::Crossing::TextBack && wParam > 0) {
    rec->textOut = reinterpret_cast<LPWSTR>(lParam);
    rec->textOutChars = wParam;
  }
  // However many windows the run has, and whatever the program says or answers meanwhile, the
  // hung rule ends the wait at the hung time; the caller's time-out or the give-up may end it sooner.
  wait.start = hu::clock::NowMs();  // not after the peer owes the answer: its clock starts there
  const uint64_t limit = options.timeoutMs == INFINITE ? RemoteGiveUpMs() : options.timeoutMs;
  wait.last = std::min(lastMs, limit == kNever ? kNever : wait.start + limit);
  wait.first = windows.front();
  wait.message = message;
  hu::desk::SendToPeer(*peer, frame, rec, first);
  wait.peer = std::move(peer);
  wait.rec = std::move(rec);
  lock.lock();
  return true;
}

// Waits for the answer to a written send: until it comes, the time given passes, or the program
// is hung (it has taken nothing for the hung time). On failure the message is still handled
// when the program takes its messages. The lock is held on entry and on return.
bool WaitRemoteLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me, RemoteWait& wait, const SendOptions& options,
                      LRESULT* result) {
  RemoteSend& rec = *wait.rec;
  for (uint64_t until = std::min(wait.last, HungFromLocked(lock, *wait.peer));
       !WaitDoneLocked(lock, me, rec, options.flags, until, true);) {
    const uint64_t now = hu::clock::NowMs();
    const uint64_t hungFrom = HungFromLocked(lock, *wait.peer);
    if (rec.done) break;  // answered while the lock was let go
    if (now < wait.last && now < hungFrom) {
      until = std::min(wait.last, hungFrom);
      continue;
    }
    // The other threads waiting for that program find it hung too.
    if (now >= hungFrom) TellHungNewsLocked();
    rec.abandoned = true;
    if (options.timeoutMs == INFINITE) {
      lock.unlock();
      TraceGivenUp(wait.first, wait.message, static_cast<UINT>(std::min<uint64_t>(now - wait.start, INFINITE - 1)));
      lock.lock();
    }
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  if (!rec.delivered) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (result) *result = rec.result;
  return true;
}

bool SendRemoteLocked(std::unique_lock<std::mutex>& lock, const std::shared_ptr<ThreadQueue>& me, HWND hwnd,
                      UINT message, WPARAM wParam, LPARAM lParam, const SendOptions& options, LRESULT* result) {
  RemoteWait wait;
  if (!WriteRemoteLocked(lock, me, 0, {&hwnd, 1}, message, wParam, lParam, options, kNever, wait)) return false;
  return !wait.rec || WaitRemoteLocked(lock, *me, wait, options, result);
}

// A send to a window of this process (w, null when it is gone); the lock is held on entry and on
// return. False when the window is gone or the send timed out.
bool SendLocalLocked(std::unique_lock<std::mutex>& lock, const std::shared_ptr<ThreadQueue>& me, Window* w,
                     UINT message, WPARAM wParam, LPARAM lParam, const SendOptions& options, LRESULT* result) {
  if (!w || !w->queue->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  const HWND hwnd = w->hwnd;
  if (w->queue == me) {
    lock.unlock();
    CopyDataCopy copy;
    SenderScope sender(GetCurrentProcessId());
    LRESULT r = CallWindow(hwnd, message, wParam, copy.Take(message, lParam));
    lock.lock();
    if (result) *result = r;
    return true;
  }
  std::shared_ptr<ThreadQueue> target = w->queue;
  if ((options.flags & SMTO_ABORTIFHUNG) && ThreadHungLocked(*target)) {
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

  if (!WaitDoneLocked(lock, *me, *rec, options.flags, DeadlineMs(options.timeoutMs), false)) {
    AbandonLocked(*target, rec);
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  if (result) *result = rec->result;
  return true;
}

// False when the window is gone or the send timed out.
bool SendOne(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const SendOptions& options, LRESULT* result) {
  const std::shared_ptr<ThreadQueue>& me = CurrentQueue();
  std::unique_lock<std::mutex> lock(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w && LinkedToServer()) return SendRemoteLocked(lock, me, hwnd, message, wParam, lParam, options, result);
  return SendLocalLocked(lock, me, w, message, wParam, lParam, options, result);
}

// A synchronous broadcast asks every other program at once: the message is written to each
// program's link first, in z-order, then this process's own windows handle it one after the
// other, top first, and then the answers are waited for together, one hung time at most from the
// start, however many programs are silent, late or still handling; each program handles it in
// order with everything else sent to it. A run of windows of another process costs one frame to
// it; windows destroyed meanwhile are skipped.
void Broadcast(UINT message, WPARAM wParam, LPARAM lParam, const SendOptions& options) {
  const std::shared_ptr<ThreadQueue>& me = CurrentQueue();
  const std::vector<BroadcastRun> runs = BroadcastRuns(message);
  std::vector<RemoteWait> waits;
  const uint64_t lastMs = hu::clock::NowMs() + kHungMs;
  std::unique_lock<std::mutex> lock(State().lock);
  for (const BroadcastRun& run : runs) {
    if (run.local) continue;
    RemoteWait wait;
    if (WriteRemoteLocked(lock, me, run.processId, run.windows, message, wParam, lParam, options, lastMs, wait) &&
        wait.rec)
      waits.push_back(std::move(wait));
  }
  for (const BroadcastRun& run : runs) {
    if (!run.local) continue;
    for (HWND h : run.windows) SendLocalLocked(lock, me, FindLocked(h), message, wParam, lParam, options, nullptr);
  }
  for (RemoteWait& wait : waits) WaitRemoteLocked(lock, *me, wait, options, nullptr);
}

LRESULT SendOrBroadcast(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const SendOptions& options, bool* ok) {
  LRESULT result = 0;
  if (hwnd != HWND_BROADCAST) {
    *ok = SendOne(hwnd, message, wParam, lParam, options, &result);
    return result;
  }
  Broadcast(message, wParam, lParam, options);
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
  if (hu::SyncOnly(message)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  bool ok;
  SendOrBroadcast(hwnd, message, wParam, lParam, SendOptions{SMTO_NORMAL, INFINITE, true}, &ok);
  return ok ? TRUE : FALSE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}
