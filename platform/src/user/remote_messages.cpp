#include "remote_messages.h"

#include "hu/message_crossing.h"
#include "hu/window_record.h"
#include "hu/window_registry.h"
#include "message_queue.h"
#include "shared_registry.h"
#include "win/errors.h"
#include "win/ids.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace hu::user {
namespace {

using namespace hu::desk;

// Only the low 32 bits of the parameters travel; lParam comes back with its sign.
LPARAM WideLParam(uint32_t value) { return static_cast<LPARAM>(static_cast<int32_t>(value)); }

// The longest text another program may set or ask for, in characters.
constexpr uint32_t kMaxTextChars = kMaxCopyData / sizeof(char16_t) - 1;

bool IsRemoteAction(UINT message) {
  return message == kRemoteShowWindow || message == kRemoteActivate || message == kRemoteSetWindowPos;
}

void Handles(std::span<const HWND> windows, std::vector<uint64_t>& out) {
  out.clear();
  for (HWND h : windows) out.push_back(FromHwnd(h));
}

LRESULT RunRemoteAction(const SentMessage& rec) {
  switch (rec.message) {
    case kRemoteShowWindow: return ShowWindow(rec.hwnd, static_cast<int>(rec.wParam));
    case kRemoteActivate: ActivateWindow(rec.hwnd, WA_ACTIVE, true); return TRUE;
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

// The frame is the reply's own, never a buffer of the thread's: a thread that ends answers the
// sends still queued to it (EndThread) after its thread-local objects may be gone.
void Reply(Peer& to, uint32_t id, const PeerReply& reply) {
  std::vector<uint8_t> frame = Frame(reply, id);
  SendToPeer(to, frame);
}

// A message from another process as one window of this one takes it: what the receipt table lets
// it have, with the copies its parameters point at while it handles it.
struct IncomingSend : SentMessage {
  CopyDataCopy copy;    // WM_COPYDATA's bytes
  std::u16string text;  // WM_SETTEXT's text, or the buffer WM_GETTEXT fills

  IncomingSend(HWND to, const PeerMessage& m, Receipt receipt) {
    hwnd = to;
    message = m.message;
    switch (receipt) {
      case Receipt::AsSent:
        wParam = m.wParam;
        lParam = WideLParam(m.lParam);
        break;
      case Receipt::CopiedIn:
        wParam = m.wParam;
        if (m.message == WM_SETTEXT) {
          if (!m.lParam) break;  // no text
          text.resize(m.copyData.size() / sizeof(char16_t));
          std::memcpy(text.data(), m.copyData.data(), text.size() * sizeof(char16_t));
          lParam = reinterpret_cast<LPARAM>(text.c_str());
        } else {
          COPYDATASTRUCT bytes{m.copyDataTag, static_cast<DWORD>(m.copyData.size()),
                               const_cast<uint8_t*>(m.copyData.data())};
          lParam = copy.Take(WM_COPYDATA, reinterpret_cast<LPARAM>(&bytes));
        }
        break;
      case Receipt::CopiedOut:
        text.assign(std::min(m.wParam, kMaxTextChars), u'\0');
        wParam = text.size();
        lParam = reinterpret_cast<LPARAM>(text.data());
        break;
      case Receipt::Cleared:
      case Receipt::Dropped: break;
    }
    if (IsRemoteAction(m.message)) action = RunRemoteAction;
  }

  // What the handler left in the buffer of a WM_GETTEXT, up to its end.
  std::vector<uint8_t> TextWritten() const {
    const size_t length = std::find(text.begin(), text.end(), u'\0') - text.begin();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    return std::vector<uint8_t>(bytes, bytes + length * sizeof(char16_t));
  }
};

// A send from another process to windows of this one: each window still here gets it in turn,
// on its own thread, once the one before has handled it; then the sender has its answer.
class IncomingRun final : public SentCompletion, public std::enable_shared_from_this<IncomingRun> {
public:
  IncomingRun(PeerRef from, uint32_t id, PeerMessage&& send, Receipt receipt)
      : m_from(std::move(from)), m_id(id), m_send(std::move(send)), m_receipt(receipt) {}

  void StartLocked() {
    while (m_next < m_send.hwnds.size()) {
      Window* w = FindLocked(ToHwnd(m_send.hwnds[m_next++]));
      if (!w || !w->queue->alive) continue;  // gone since the sender looked
      m_last = std::make_shared<IncomingSend>(w->hwnd, m_send, m_receipt);
      m_last->completion = shared_from_this();
      m_last->fromProcess = ProcessOf(*m_from);
      w->queue->sent.push_back(SentEntry{m_last.get(), m_last});
      WakeLocked(*w->queue);
      return;
    }
    if (m_id) {
      PeerReply reply{m_last != nullptr, m_result, {}};
      if (m_last && m_receipt == Receipt::CopiedOut) reply.copyBack = m_last->TextWritten();
      Reply(*m_from, m_id, reply);
    }
    m_last.reset();  // the record holds this run as its completion
  }

  void DoneLocked(LRESULT result) override {
    m_result = result;
    StartLocked();
  }

private:
  const PeerRef m_from;
  const uint32_t m_id;  // 0: nobody waits
  PeerMessage m_send;
  const Receipt m_receipt;
  size_t m_next = 0;
  std::shared_ptr<IncomingSend> m_last;  // the window that has it now, or had it last
  LRESULT m_result = 0;
};

// Every message another process sends or posts to windows of this one passes here: the receipt
// table decides what the windows get of it (hu/message_crossing.h).
bool ReceiveSend(const Incoming& in) {
  PeerMessage send;
  if (!Decode(in.body, in.size, send)) return false;
  const Receipt receipt = ReceiptOf(send.message, true);
  if (receipt == Receipt::Dropped) {
    if (in.id) Reply(*in.from, in.id, PeerReply{1, 0, {}});  // answered, as a window that ignores it
    return true;
  }
  std::lock_guard<std::mutex> g(State().lock);
  std::make_shared<IncomingRun>(in.from, in.id, std::move(send), receipt)->StartLocked();
  return true;
}

bool ReceivePost(const Incoming& in) {
  PeerMessage post;
  if (!Decode(in.body, in.size, post)) return false;
  const Receipt receipt = ReceiptOf(post.message, false);
  if (receipt == Receipt::Dropped) return true;
  const bool cleared = receipt == Receipt::Cleared;
  std::lock_guard<std::mutex> g(State().lock);
  for (uint64_t hwnd : post.hwnds) {
    Window* w = FindLocked(ToHwnd(hwnd));
    if (w && w->queue->alive)
      PostLocked(*w->queue, w->hwnd, post.message, cleared ? 0 : post.wParam, cleared ? 0 : WideLParam(post.lParam));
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

// The server found a part of one of our windows uncovered, whoever's change it was.
bool ReceiveUncovered(const Incoming& in) {
  UncoveredNotice notice;
  if (!Decode(in.body, in.size, notice)) return false;
  std::lock_guard<std::mutex> g(State().lock);
  PaintUncoveredLocked(ToHwnd(notice.hwnd), RECT{notice.left, notice.top, notice.right, notice.bottom});
  return true;
}

// Subscribed as the layer loads, before any link is made.
[[maybe_unused]] const bool g_subscribed = [] {
  OnNotice(Op::PeerSend, ReceiveSend);
  OnNotice(Op::PeerPost, ReceivePost);
  OnNotice(Op::TouchNotice, ReceiveTouch);
  OnNotice(Op::UncoveredNotice, ReceiveUncovered);
  // Another program found a program hung: the waits for it end.
  OnNotice(Op::HungNotice, [](const Incoming&) {
    TellHungNews();
    return true;
  });
  return true;
}();

// What leaves this process of a message to windows of another one, by the same table: a
// program's pointers never leave it; the text and bytes that Windows copies travel along.
// False when the message may not leave (its pointers, or more text or bytes than a frame takes).
bool Departing(PeerMessage& out, std::span<const HWND> windows, UINT message, WPARAM wParam, LPARAM lParam) {
  out.message = message;
  out.wParam = static_cast<uint32_t>(wParam);
  out.lParam = static_cast<uint32_t>(lParam);
  out.copyDataTag = 0;
  out.copyData.clear();
  Handles(windows, out.hwnds);
  switch (CrossingOf(message)) {
    case Crossing::InProcessOnly: return false;
    case Crossing::WithoutParameters: out.wParam = out.lParam = 0; return true;
    case Crossing::Text: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      out.lParam = text != nullptr;
      if (!text) return true;
      const size_t length = std::char_traits<char16_t>::length(text);
      if (length > kMaxTextChars) return false;
      const auto* bytes = reinterpret_cast<const uint8_t*>(text);
      out.copyData.assign(bytes, bytes + length * sizeof(char16_t));
      return true;
    }
    case Crossing::TextBack:
      out.wParam = static_cast<uint32_t>(std::min<WPARAM>(wParam, kMaxTextChars));
      out.lParam = 0;
      return true;
    case Crossing::Bytes: {
      out.lParam = 0;
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (!data) return true;
      if (data->cbData > kMaxCopyData) return false;
      out.copyDataTag = static_cast<uint32_t>(data->dwData);
      if (data->lpData && data->cbData) {
        const auto* bytes = static_cast<const uint8_t*>(data->lpData);
        out.copyData.assign(bytes, bytes + data->cbData);
      }
      return true;
    }
    case Crossing::Values:
    case Crossing::OwnNews:
    case Crossing::SystemOnly:
    case Crossing::Pointers: return true;  // the receiver takes what its table lets it
  }
  return true;
}

// The frame of a post to windows of another program; null when the message may not leave.
std::vector<uint8_t>* OutgoingPost(std::span<const HWND> windows, UINT message, WPARAM wParam, LPARAM lParam) {
  thread_local PeerPost post;
  thread_local std::vector<uint8_t> frame;
  if (!Departing(post, windows, message, wParam, lParam)) return nullptr;
  FrameInto(frame, post, 0);
  return &frame;
}

}  // namespace

bool LinkedToServer() {
  static const bool linked = desk::Linked();
  return linked;
}

bool OtherProcessWindow(HWND hwnd) { return hwnd && LinkedToServer() && !FindShared(hwnd); }

namespace {

bool LeavesProcess(UINT message) { return LinkedToServer() && CrossingOf(message) != Crossing::InProcessOnly; }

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
  thread_local PeerSend send;  // keeps its vectors' room from send to send
  if (!Departing(send, windows, message, wParam, lParam)) return false;
  FrameInto(frame, send, id);
  return true;
}

void CopyTextBack(const std::vector<uint8_t>& text, LPWSTR out, size_t outChars) {
  if (!out || outChars == 0) return;
  const size_t chars = std::min(text.size() / sizeof(char16_t), outChars - 1);
  std::memcpy(out, text.data(), chars * sizeof(char16_t));
  out[chars] = 0;
}

BOOL PostRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::vector<uint8_t>* frame = OutgoingPost({&hwnd, 1}, message, wParam, lParam);
  if (!frame) return TRUE;  // dropped, as a post to a window that cannot take it
  SettleWindowChanges();
  PeerRef peer = PeerOfWindow(FromHwnd(hwnd));
  const Written written = peer ? SendToPeer(*peer, *frame) : Written::Gone;
  if (written != Written::Gone) ProbeIfHung(*peer, hwnd);
  switch (written) {
    case Written::Yes: return TRUE;
    case Written::Dropped: SetLastError(ERROR_NOT_ENOUGH_QUOTA); return FALSE;  // as a full queue
    case Written::Gone: break;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

void PostRemoteRun(const BroadcastRun& run, UINT message, WPARAM wParam, LPARAM lParam) {
  std::vector<uint8_t>* frame = OutgoingPost(run.windows, message, wParam, lParam);
  if (!frame) return;
  SettleWindowChanges();
  if (PeerRef peer = PeerOfProcess(run.processId, FromHwnd(run.windows.front())))
    if (SendToPeer(*peer, *frame) != Written::Gone) ProbeIfHung(*peer, run.windows.front());
}

void ProbeIfHung(Peer& peer, HWND hwnd) {
  if (Hung(peer)) Probe(peer, FromHwnd(hwnd));
}

}  // namespace hu::user
