// Making the link; calls to the server, sends to other programs, and their answers.
#include "program_links.h"

#include "call_slot.h"
#include "hu/clock.h"
#include "win/debug.h"
#include "win/ids.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace hu::desk {
namespace {

std::atomic<bool> g_exiting{false};  // ProcessEnding

}  // namespace

void EndWithoutServer(const char16_t* trace) {
  OutputDebugStringW(trace);
  // _exit skips the atexit handlers, so g_exiting stays as it was.
  _exit(kNoWindowServerExitCode);
}

bool ProcessEnding() { return g_exiting; }

bool Link::Connect(const std::string& path) {
  const int fd = ConnectUnix(path);
  if (fd < 0) return false;
  m_epollFd = epoll_create1(EPOLL_CLOEXEC);
  m_interrupt = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.ptr = nullptr;
  epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_interrupt, &ev);
  m_unreadWatch = epoll_create1(EPOLL_CLOEXEC);
  m_leftBehind = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_ctl(m_unreadWatch, EPOLL_CTL_ADD, m_leftBehind, &ev);
  // Set before the receiver starts and before Exchange, which writes to m_server.
  m_server = Open(fd, 0);
  std::thread([this] { Receive(); }).detach();
  Hello hello;
  hello.processId = GetCurrentProcessId();
  const std::optional<Ack> ack = detail::DecodeAnswer<Hello>(Exchange(Frame(hello, NextId())));
  if (!ack || !ack->ok) {
    if (ack) OutputDebugStringW(u"desktop: the window server refused this program (protocol version)\r\n");
    return false;
  }
  m_linked = true;
  // Registered only once linked, so a process the server refused does not count as ending.
  std::atexit([] { g_exiting = true; });
  return true;
}

std::optional<Refusal> Link::RefusalOfServer() const {
  const uint8_t reason = m_refusal.load();
  if (reason == 0) return std::nullopt;
  return static_cast<Refusal>(reason);
}

// Lists the request, sends it, then either reads the sockets itself until the answer is in, or
// waits while another thread reads. With the server gone it returns an empty frame at once.
detail::AnswerFrame Link::Exchange(const std::vector<uint8_t>& frame) {
  auto slot = std::make_shared<Slot>();
  FrameHeader header;
  std::memcpy(&header, frame.data(), sizeof header);
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_serverGone) return detail::AnswerFrame{};
    // Listed before the send, because another thread may read the answer before Send returns.
    m_pending.push_back(Pending{header.id, slot, m_server.get(), 0, false});
  }
  Send(frame, -1);
  while (!slot->Finished()) {
    if (TakeTurnFor(slot)) {
      while (!slot->Finished()) ReadOnce(-1);
      ReleaseTurn();
      break;
    }
    // The wait can end without the answer, when the turn comes free; the loop then tries for the
    // turn again.
    slot->Wait();
    ForgetWanter(slot.get());
  }
  return slot->Take();
}

void Link::Send(const std::vector<uint8_t>& frame, int passFd) {
  std::lock_guard<std::mutex> g(m_serverWrite);
  // A server that is gone shows as the end of its stream to the reading thread.
  WriteAll(m_server->fd, frame.data(), frame.size(), passFd);
}

Written Link::SendToPeer(Peer& peer, std::vector<uint8_t>& frame, std::shared_ptr<AnswerSink> answer, uint64_t window) {
  const FrameHeader header = StampNews(frame);
  const uint32_t id = header.id;
  const bool waited = answer != nullptr;
  if (waited) {
    std::lock_guard<std::mutex> g(m_lock);
    m_pending.push_back(Pending{id, std::move(answer), &peer, hu::clock::NowMs(), false, window});
  }
  // A send someone may wait for is kept, unless its program is hung: then nobody does.
  const Op op = static_cast<Op>(header.op);
  // Of the frames without a sink, a PeerReply is kept even for a hung program, a PeerSend only
  // while the program is not hung, and any other op is not kept.
  const bool kept = waited || (op == Op::PeerSend && !peer.hung) || op == Op::PeerReply;
  const Written written = Write(peer, frame, kept);
  // If the request was already taken off the list, TakePending returns null, so the sink is not
  // answered a second time.
  if (written == Written::Gone && waited)
    if (std::shared_ptr<AnswerSink> sink = TakePending(id, &peer, nullptr, 0)) sink->Answered(Op{}, nullptr, 0);
  return written;
}

// Asks the server only when the window, or a link to its process, is not known. Exchange runs
// outside m_lock because it takes that lock itself. The result is null when the server does not
// find the window or no link to its process is there afterwards.
PeerRef Link::PeerOfWindow(uint64_t hwnd) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    auto known = m_windowProcess.find(hwnd);
    if (known != m_windowProcess.end()) {
      auto peer = m_peers.find(known->second);
      if (peer != m_peers.end()) return peer->second;
    }
  }
  const std::optional<Introduction> intro = detail::DecodeAnswer<Introduce>(Exchange(Frame(Introduce{hwnd}, NextId())));
  if (!intro || !intro->found) return nullptr;
  std::lock_guard<std::mutex> g(m_lock);
  // Handles are never reused, so what the server said of one stays true.
  if (m_windowProcess.size() >= kMaxKnownWindows) m_windowProcess.clear();
  m_windowProcess[hwnd] = intro->processId;
  auto peer = m_peers.find(intro->processId);
  return peer == m_peers.end() ? nullptr : peer->second;
}

PeerRef Link::PeerOfProcess(uint32_t processId, uint64_t hwnd) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    auto peer = m_peers.find(processId);
    if (peer != m_peers.end()) return peer->second;
  }
  return PeerOfWindow(hwnd);
}

void Link::TookNews(uint16_t news) {
  uint16_t known = m_news.load(std::memory_order_relaxed);
  // A failed exchange reloads known, and Newer is asked again, so an older number does not replace
  // a newer one.
  while (Newer(news, known) && !m_news.compare_exchange_weak(known, news, std::memory_order_acq_rel)) {}
}

void Link::Subscribe(Op op, NoticeHandler handler) {
  std::lock_guard<std::mutex> g(m_lock);
  m_handlers[static_cast<uint16_t>(op)] = std::move(handler);
}

FrameHeader Link::StampNews(std::vector<uint8_t>& frame) {
  FrameHeader header;
  std::memcpy(&header, frame.data(), sizeof header);
  header.news = m_news.load(std::memory_order_acquire);
  std::memcpy(frame.data(), &header, sizeof header);
  return header;
}

// Matches on id and link together, so another program's answer with the same number ends nothing.
// What follows from the answer is decided under m_lock but done after it, since TellKeptUp writes
// to the server and Probe takes m_lock again.
std::shared_ptr<AnswerSink> Link::TakePending(uint32_t id, Peer* to, const uint8_t* body, size_t size) {
  bool keptUp = false;
  bool stillHeard = false;
  uint64_t probeWindow = 0;
  std::shared_ptr<AnswerSink> sink;
  {
    std::lock_guard<std::mutex> g(m_lock);
    auto it =
        std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.id == id && p.to == to; });
    if (it == m_pending.end()) return nullptr;
    const Pending taken = std::move(*it);
    *it = std::move(m_pending.back());
    m_pending.pop_back();
    // The request just taken is already off the list, so it does not count.
    const bool owesMore =
        std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.to == to && !p.probe; });
    if (taken.probe) {
      to->probing = false;
      PeerReply reply;
      // With kHungMs at 5000, a probe written at 10000 must be answered before 15000.
      if (to->hungFound && !owesMore && body && Decode(body, size, reply) && reply.delivered &&
          hu::clock::NowMs() < taken.sinceMs + kHungMs) {
        keptUp = true;
        to->hungFound = false;
        stillHeard = to->hungHeard;
        to->hung = stillHeard;
      }
    } else if (to->hungFound && !owesMore && !to->probing) {
      probeWindow = taken.window;
    }
    sink = taken.sink;
  }
  if (keptUp) TellKeptUp(*to, stillHeard);
  if (probeWindow) Probe(*to, probeWindow);
  return sink;
}

// The difference is taken in 16 bits: 2 against 65535 gives 3 and is newer, 65535 against 2 gives
// -3 and is not. Equal numbers are not newer.
bool Link::Newer(uint16_t news, uint16_t than) { return static_cast<int16_t>(news - than) > 0; }

}  // namespace hu::desk
