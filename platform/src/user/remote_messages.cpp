#include "remote_messages.h"

#include <array>
#include <atomic>
#include <cstring>
#include <span>

#include "hu/in_process_messages.h"
#include "hu/window_record.h"
#include "hu/window_registry.h"
#include "message_queue.h"
#include "win/errors.h"
#include "win/ids.h"

namespace hu::user {
namespace {

using namespace hu::desk;

enum Crossing : uint8_t { kCrosses = 0, kInProcessOnly, kWithoutParameters };
std::array<std::atomic<uint8_t>, 0x10000> g_crossing{};

Crossing CrossingOf(UINT message) {
  return message < g_crossing.size() ? static_cast<Crossing>(g_crossing[message].load(std::memory_order_relaxed))
                                     : kCrosses;
}

// The one place where this process decides what it takes from another one. fromProcess is the
// sender as the server knows it, never what the sender says of itself.
bool AcceptsFrom(UINT message, uint32_t fromProcess) {
  return CrossingOf(message) != kInProcessOnly;
}

// Only the low 32 bits of the parameters travel; lParam comes back with its sign.
LPARAM WideLParam(uint32_t value) { return static_cast<LPARAM>(static_cast<int32_t>(value)); }

bool CarriesBytes(UINT message) { return message == WM_COPYDATA || message == kRemoteSetWindowPos; }

void Handles(std::span<const HWND> windows, std::vector<uint64_t>& out) {
  out.clear();
  for (HWND h : windows) out.push_back(FromHwnd(h));
}

LRESULT RunRemoteAction(const SentMessage& rec) {
  switch (rec.message) {
    case kRemoteShowWindow:
      return ShowWindow(rec.hwnd, static_cast<int>(rec.wParam));
    case kRemoteActivate:
      ActivateWindow(rec.hwnd, WA_ACTIVE, true);
      return TRUE;
    case kRemoteSetWindowPos: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(rec.lParam);
      RemoteWindowPos pos;
      if (!data || data->cbData != sizeof pos) return FALSE;
      std::memcpy(&pos, data->lpData, sizeof pos);
      return SetWindowPos(rec.hwnd, reinterpret_cast<HWND>(static_cast<intptr_t>(pos.insertAfter)), pos.x, pos.y,
                          pos.cx, pos.cy, pos.flags);
    }
  }
  return 0;
}

void Reply(Peer& to, uint32_t id, const PeerReply& reply) {
  thread_local std::vector<uint8_t> frame;
  FrameInto(frame, reply, id);
  SendToPeer(to, frame);
}

struct IncomingSend : SentMessage {
  CopyDataCopy copy;
};

// A send from another process to windows of this one: each window still here gets it in turn,
// on its own thread, once the one before has handled it; then the sender has its answer.
class IncomingRun final : public SentCompletion, public std::enable_shared_from_this<IncomingRun> {
public:
  IncomingRun(PeerRef from, uint32_t id, PeerMessage&& send) : m_from(std::move(from)), m_id(id), m_send(std::move(send)) {}

  void StartLocked() {
    while (m_next < m_send.hwnds.size()) {
      Window* w = FindLocked(ToHwnd(m_send.hwnds[m_next++]));
      if (!w || !w->queue->alive) continue;  // gone since the sender looked
      auto rec = std::make_shared<IncomingSend>();
      rec->hwnd = w->hwnd;
      rec->message = m_send.message;
      rec->wParam = m_send.wParam;
      rec->lParam = WideLParam(m_send.lParam);
      if (CarriesBytes(m_send.message)) {
        COPYDATASTRUCT bytes{m_send.copyDataTag, static_cast<DWORD>(m_send.copyData.size()),
                             m_send.copyData.data()};
        rec->lParam = rec->copy.Take(WM_COPYDATA, reinterpret_cast<LPARAM>(&bytes));
      }
      if (m_send.message == kRemoteShowWindow || m_send.message == kRemoteActivate ||
          m_send.message == kRemoteSetWindowPos)
        rec->action = RunRemoteAction;
      rec->completion = shared_from_this();
      rec->fromProcess = ProcessOf(*m_from);
      m_delivered = true;
      w->queue->sent.push_back(SentEntry{rec.get(), rec});
      WakeLocked(*w->queue);
      return;
    }
    if (m_id) Reply(*m_from, m_id, PeerReply{m_delivered, m_result});
  }

  void DoneLocked(LRESULT result) override {
    m_result = result;
    StartLocked();
  }

private:
  const PeerRef m_from;
  const uint32_t m_id;  // 0: nobody waits
  PeerMessage m_send;
  size_t m_next = 0;
  bool m_delivered = false;
  LRESULT m_result = 0;
};

bool ReceiveSend(const Incoming& in) {
  PeerMessage send;
  if (!Decode(in.body, in.size, send)) return false;
  if (!AcceptsFrom(send.message, ProcessOf(*in.from))) {
    if (in.id) Reply(*in.from, in.id, PeerReply{1, 0});  // answered, as a window that ignores it
    return true;
  }
  std::lock_guard<std::mutex> g(State().lock);
  std::make_shared<IncomingRun>(in.from, in.id, std::move(send))->StartLocked();
  return true;
}

bool ReceivePost(const Incoming& in) {
  PeerMessage post;
  if (!Decode(in.body, in.size, post)) return false;
  if (!AcceptsFrom(post.message, ProcessOf(*in.from))) return true;
  std::lock_guard<std::mutex> g(State().lock);
  for (uint64_t hwnd : post.hwnds) {
    Window* w = FindLocked(ToHwnd(hwnd));
    if (w && w->queue->alive) PostLocked(*w->queue, w->hwnd, post.message, post.wParam, WideLParam(post.lParam));
  }
  return true;
}

// The server found the window under the finger; the reading thread posts the touch at once.
bool ReceiveTouch(const Incoming& in) {
  TouchNotice touch;
  if (!Decode(in.body, in.size, touch) || touch.touch < Touch::Press || touch.touch > Touch::Release) return false;
  const UINT message = touch.touch == Touch::Press  ? WM_LBUTTONDOWN
                       : touch.touch == Touch::Move ? WM_MOUSEMOVE
                                                    : WM_LBUTTONUP;
  DeliverTouch(message, POINT{touch.x, touch.y}, ToHwnd(touch.hwnd), ToHwnd(touch.active));
  return true;
}

// Subscribed as the layer loads, before any link is made.
[[maybe_unused]] const bool g_subscribed = [] {
  OnNotice(Op::PeerSend, ReceiveSend);
  OnNotice(Op::PeerPost, ReceivePost);
  OnNotice(Op::TouchNotice, ReceiveTouch);
  return true;
}();

// The frame of a post to windows of another program.
const std::vector<uint8_t>& OutgoingPost(std::span<const HWND> windows, UINT message, WPARAM wParam, LPARAM lParam) {
  thread_local PeerMessage post;
  thread_local std::vector<uint8_t> frame;
  if (CrossingOf(message) == kWithoutParameters) wParam = lParam = 0;
  post.message = message;
  post.wParam = static_cast<uint32_t>(wParam);
  post.lParam = static_cast<uint32_t>(lParam);
  Handles(windows, post.hwnds);
  FrameInto(frame, post, 0, Op::PeerPost);
  return frame;
}

}  // namespace

bool LinkedToServer() {
  static const bool linked = desk::Linked();
  return linked;
}

bool OtherProcessWindow(HWND hwnd) { return hwnd && LinkedToServer() && !FindShared(hwnd); }

namespace {

bool LeavesProcess(UINT message) { return LinkedToServer() && CrossingOf(message) != kInProcessOnly; }

// Every top-level window in z-order, as the server has it, in runs of one process; without this
// process's own windows unless withOwn.
std::vector<BroadcastRun> RunsFromServer(bool withOwn) {
  std::vector<BroadcastRun> runs;
  const DWORD self = GetCurrentProcessId();
  for (const WindowPlace& w : hu::Registry().PlacesTopFirst()) {
    if (w.processId == self && !withOwn) continue;
    if (runs.empty() || runs.back().processId != w.processId)
      runs.push_back(BroadcastRun{w.processId, w.processId == self, {}});
    runs.back().windows.push_back(w.hwnd);
  }
  return runs;
}

}  // namespace

std::vector<BroadcastRun> BroadcastRuns(UINT message) {
  if (!LeavesProcess(message)) return {BroadcastRun{GetCurrentProcessId(), true, hu::Registry().OwnHandlesTopFirst()}};
  return RunsFromServer(true);
}

std::vector<BroadcastRun> OtherProgramRuns(UINT message) {
  return LeavesProcess(message) ? RunsFromServer(false) : std::vector<BroadcastRun>{};
}

bool OutgoingSend(std::vector<uint8_t>& frame, std::span<const HWND> windows, UINT message, WPARAM wParam,
                  LPARAM lParam, uint32_t id) {
  Crossing crossing = CrossingOf(message);
  if (crossing == kInProcessOnly) return false;
  if (crossing == kWithoutParameters) wParam = lParam = 0;
  thread_local PeerMessage send;  // keeps its vectors' room from send to send
  send.message = message;
  send.wParam = static_cast<uint32_t>(wParam);
  send.lParam = static_cast<uint32_t>(lParam);
  send.copyDataTag = 0;
  send.copyData.clear();
  Handles(windows, send.hwnds);
  if (CarriesBytes(message) && lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->cbData > kMaxCopyData) return false;
    send.lParam = 0;
    send.copyDataTag = static_cast<uint32_t>(data->dwData);
    if (data->lpData && data->cbData) {
      const auto* bytes = static_cast<const uint8_t*>(data->lpData);
      send.copyData.assign(bytes, bytes + data->cbData);
    }
  }
  FrameInto(frame, send, id, Op::PeerSend);
  return true;
}

BOOL PostRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CrossingOf(message) == kInProcessOnly) return TRUE;  // dropped, as a post to a window that cannot take it
  PeerRef peer = PeerOfWindow(FromHwnd(hwnd));
  if (!peer || !SendToPeer(*peer, OutgoingPost({&hwnd, 1}, message, wParam, lParam))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

void PostRemoteRun(const BroadcastRun& run, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CrossingOf(message) == kInProcessOnly) return;
  if (PeerRef peer = PeerOfProcess(run.processId, FromHwnd(run.windows.front())))
    SendToPeer(*peer, OutgoingPost(run.windows, message, wParam, lParam));
}

}  // namespace hu::user

namespace hu {

void MarkInProcessOnly(UINT message) {
  if (message < user::g_crossing.size()) user::g_crossing[message] = user::kInProcessOnly;
}

void MarkCrossesWithoutParameters(UINT message) {
  if (message < user::g_crossing.size()) user::g_crossing[message] = user::kWithoutParameters;
}

}  // namespace hu
