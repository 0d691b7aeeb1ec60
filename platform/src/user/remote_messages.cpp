#include "remote_messages.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <thread>

#include "hu/desktop_link.h"
#include "hu/in_process_messages.h"
#include "hu/input.h"
#include "hu/window_record.h"
#include "message_queue.h"
#include "win/errors.h"

namespace hu::user {
namespace {

using namespace hu::desk;

enum Crossing : uint8_t { kCrosses = 0, kInProcessOnly, kWithoutParameters };
std::array<std::atomic<uint8_t>, 0x10000> g_crossing{};

Crossing CrossingOf(UINT message) {
  return message < g_crossing.size() ? static_cast<Crossing>(g_crossing[message].load(std::memory_order_relaxed))
                                     : kCrosses;
}

// Only the low 32 bits of the parameters travel; lParam comes back with its sign.
LPARAM WideLParam(uint32_t value) { return static_cast<LPARAM>(static_cast<int32_t>(value)); }

bool CarriesBytes(UINT message) { return message == WM_COPYDATA || message == kRemoteSetWindowPos; }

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

struct IncomingSend : SentMessage {
  CopyDataCopy copy;
};

void ReceiveSend(uint32_t id, const uint8_t* body, size_t size) {
  SendNotice notice;
  if (!Decode(body, size, notice)) return ReplyRemote(id, 0);
  const Send& send = notice.send;
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(ToHwnd(send.hwnd));
  if (!w || !w->queue->alive || CrossingOf(send.message) == kInProcessOnly) return ReplyRemote(id, 0);
  auto rec = std::make_shared<IncomingSend>();
  rec->hwnd = w->hwnd;
  rec->message = send.message;
  rec->wParam = send.wParam;
  rec->lParam = WideLParam(send.lParam);
  if (CarriesBytes(send.message)) {
    COPYDATASTRUCT bytes{send.copyDataTag, static_cast<DWORD>(send.copyData.size()),
                         const_cast<uint8_t*>(send.copyData.data())};
    rec->lParam = rec->copy.Take(WM_COPYDATA, reinterpret_cast<LPARAM>(&bytes));
  }
  if (send.message == kRemoteShowWindow || send.message == kRemoteActivate || send.message == kRemoteSetWindowPos)
    rec->action = RunRemoteAction;
  rec->remoteReplyId = id;
  rec->fromProcess = notice.fromProcess;
  w->queue->sent.push_back(SentEntry{rec.get(), rec});
  WakeLocked(*w->queue);
}

void ReceivePost(uint32_t, const uint8_t* body, size_t size) {
  PostNotice notice;
  if (!Decode(body, size, notice) || CrossingOf(notice.post.message) == kInProcessOnly) return;
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(ToHwnd(notice.post.hwnd));
  if (w && w->queue->alive)
    PostLocked(*w->queue, w->hwnd, notice.post.message, notice.post.wParam, WideLParam(notice.post.lParam));
}

// Touches from the server are routed on a thread of their own: routing asks the server where the
// point is, and the link's receiver thread must stay free to bring that answer.
class TouchFeed {
public:
  void Push(const Input& input) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_started) {
      m_started = true;
      std::thread([this] { Run(); }).detach();
    }
    m_touches.push_back(input);
    m_wake.notify_one();
  }

private:
  void Run() {
    for (;;) {
      Input input;
      {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait(lock, [&] { return !m_touches.empty(); });
        input = m_touches.front();
        m_touches.pop_front();
      }
      switch (input.touch) {
        case Touch::Press: hu::input::Press(input.x, input.y); break;
        case Touch::Move: hu::input::Move(input.x, input.y); break;
        case Touch::Release: hu::input::Release(input.x, input.y); break;
      }
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<Input> m_touches;
  bool m_started = false;
};

void ReceiveTouch(uint32_t, const uint8_t* body, size_t size) {
  static auto* feed = new TouchFeed;  // its thread runs until the process ends
  Input input;
  if (Decode(body, size, input)) feed->Push(input);
}

// Subscribed as the layer loads, before any link is made.
[[maybe_unused]] const bool g_subscribed = [] {
  OnNotice(Op::SendNotice, ReceiveSend);
  OnNotice(Op::PostNotice, ReceivePost);
  OnNotice(Op::Input, ReceiveTouch);
  return true;
}();

}  // namespace

bool LinkedToServer() {
  static const bool linked = desk::Linked();
  return linked;
}

bool OtherProcessWindow(HWND hwnd) { return hwnd && LinkedToServer() && !FindShared(hwnd); }

std::optional<std::vector<uint8_t>> OutgoingSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t id) {
  Crossing crossing = CrossingOf(message);
  if (crossing == kInProcessOnly) return std::nullopt;
  if (crossing == kWithoutParameters) wParam = lParam = 0;
  Send send{FromHwnd(hwnd), message, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam), 0, {}};
  if (CarriesBytes(message) && lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->cbData > kMaxCopyData) return std::nullopt;
    send.lParam = 0;
    send.copyDataTag = static_cast<uint32_t>(data->dwData);
    if (data->lpData && data->cbData) {
      const auto* bytes = static_cast<const uint8_t*>(data->lpData);
      send.copyData.assign(bytes, bytes + data->cbData);
    }
  }
  return Frame(send, id);
}

BOOL PostRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Crossing crossing = CrossingOf(message);
  if (crossing == kInProcessOnly) return TRUE;  // dropped, as a post to a window that cannot take it
  if (crossing == kWithoutParameters) wParam = lParam = 0;
  Notify(Frame(Post{FromHwnd(hwnd), message, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)}, 0));
  return TRUE;
}

void ReplyRemote(uint32_t sendId, LRESULT result) {
  Notify(Frame(SendReply{sendId, static_cast<int64_t>(result)}, 0));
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
