// The read turn, and what comes in on the links: answers to their requests, the rest to the
// handlers subscribed to it.
#include "hu/clock.h"
#include "program_links.h"

#include <algorithm>
#include <chrono>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace hu::desk {
namespace {

// How long a frame may wait for a thread to take the turn before the receiver thread reads it: a
// thread busy between two reads of its own comes back within this and reads what came itself,
// without a hand-over; a frame nobody reads is late by no more than this.
constexpr auto kIdleLook = std::chrono::milliseconds(4);

}  // namespace

bool Link::TakeTurnFor(const std::shared_ptr<TurnWanter>& wanter) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_reader == Reader::None) {
    TakeLocked(Reader::Thread);
    return true;
  }
  if (wanter && std::find(m_wanters.begin(), m_wanters.end(), wanter) == m_wanters.end()) m_wanters.push_back(wanter);
  if (m_reader == Reader::Receiver) Interrupt();
  return false;
}

void Link::ReleaseTurn() {
  SignalLeftBehind();
  std::vector<std::shared_ptr<TurnWanter>> told;
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_reader = Reader::None;
    ++m_turns;
    if (m_receiverWaits) m_turnLetGo.notify_one();
    if (!m_wanters.empty()) told.swap(m_wanters);
  }
  for (const auto& wanter : told) wanter->TurnFree();
}

void Link::ForgetWanter(const TurnWanter* wanter) {
  std::lock_guard<std::mutex> g(m_lock);
  std::erase_if(m_wanters, [&](const auto& w) { return w.get() == wanter; });
}

void Link::Interrupt() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(m_interrupt, &one, sizeof one);
}

void Link::ReadOnce(int timeoutMs) {
  constexpr int kMaxEvents = 16;
  epoll_event events[kMaxEvents];
  const int n = epoll_wait(m_epollFd, events, kMaxEvents, timeoutMs);
  if (n < 0) return;  // a signal, before anything was ready
  // Whatever was ready is taken now, or some of it is left behind and said so at the release.
  m_leftInSockets = n == kMaxEvents;
  for (int i = 0; i < n; ++i) {
    auto* peer = static_cast<Peer*>(events[i].data.ptr);
    if (!peer) {
      uint64_t count;
      [[maybe_unused]] ssize_t r = ::read(m_interrupt, &count, sizeof count);
      continue;
    }
    // Held while it is handled: a frame may close its link.
    PeerRef held = Find(peer);
    if (!held) continue;
    if ((events[i].events & EPOLLOUT) && !held->Flush()) Close(held);
    if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) ReadFrom(held);
  }
}

// Turn held, or before anyone reads: a socket joins those read.
// What comes on it wakes one exclusive watcher, in the order they were added: the thread
// waiting in the turn's set when there is one, else the receiver thread.
PeerRef Link::Open(int fd, uint32_t processId) {
  auto peer = std::make_shared<Peer>(fd, processId, std::array{m_epollFd, m_unreadWatch}, m_held);
  m_reading.push_back(peer);
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLEXCLUSIVE;
  ev.data.ptr = peer.get();
  epoll_ctl(m_epollFd, EPOLL_CTL_ADD, fd, &ev);
  epoll_ctl(m_unreadWatch, EPOLL_CTL_ADD, fd, &ev);
  return peer;
}

PeerRef Link::Find(const Peer* peer) const {
  for (const PeerRef& p : m_reading)
    if (p.get() == peer) return p;
  return nullptr;
}

// The receiver thread reads what nobody reads, until a thread wants the turn. Between, it
// sleeps in the kernel on its own set, which a socket wakes only when no thread waits in the
// turn's set (or when a thread left frames behind): a thread that reads costs it nothing.
// Its set holds what still waits: it reports a socket as long as it holds anything.
void Link::Receive() {
  for (;;) {
    epoll_event ready[4];
    if (epoll_wait(m_unreadWatch, ready, 4, -1) <= 0 || !TakeUnreadTurn()) continue;
    for (;;) {
      ReadOnce(-1);
      std::lock_guard<std::mutex> g(m_lock);
      if (!m_wanters.empty()) break;
    }
    ReleaseTurn();
  }
}

// Something came that no thread waited for: the receiver takes the turn unless a thread takes
// it within kIdleLook. A thread that holds it, busy between two reads, reads it when it next
// waits, or leaves it unread: the receiver looks again once the turn is let go.
bool Link::TakeUnreadTurn() {
  uint64_t seen;
  {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_reader != Reader::None) {
      const uint64_t held = m_turns;
      m_receiverWaits = true;
      m_turnLetGo.wait(lock, [&] { return m_turns != held; });
      m_receiverWaits = false;
      return false;
    }
    seen = m_turns;
  }
  std::this_thread::sleep_for(kIdleLook);
  std::lock_guard<std::mutex> g(m_lock);
  if (m_turns != seen) return false;
  TakeLocked(Reader::Receiver);
  return true;
}

void Link::TakeLocked(Reader reader) {
  m_reader = reader;
  ++m_turns;
}

// Turn held, letting it go: frames the reads left in the sockets came while a thread waited in
// the turn's set, so the receiver's set does not show them; its eventfd does, until a read
// takes everything. A system call only when that changes.
void Link::SignalLeftBehind() {
  if (m_leftInSockets == m_leftBehindSignalled) return;
  m_leftBehindSignalled = m_leftInSockets;
  uint64_t count = 1;
  [[maybe_unused]] ssize_t n =
      m_leftInSockets ? ::write(m_leftBehind, &count, sizeof count) : ::read(m_leftBehind, &count, sizeof count);
}

// Turn held: takes in what the socket holds and handles every whole frame.
void Link::ReadFrom(const PeerRef& peer) {
  if (peer->closed) return;
  // Only the server passes sockets and files along.
  const bool open = peer->in.ReadAvailable(peer->fd, peer == m_server ? &peer->fds : nullptr);
  if (!peer->in.SocketDrained()) m_leftInSockets = true;
  FrameHeader header;
  const uint8_t* body = nullptr;
  for (;;) {
    const FrameBuffer::Next next = peer->in.Take(header, body);
    if (next == FrameBuffer::Next::None) break;
    if (next == FrameBuffer::Next::Fault || !Dispatch(peer, header, body)) return Close(peer);
    if (peer->closed) return;
  }
  if (!open) Close(peer);
}

bool Link::Dispatch(const PeerRef& from, const FrameHeader& header, const uint8_t* body) {
  const Op op = static_cast<Op>(header.op);
  const bool server = from == m_server;
  if (server && op == Op::Introduction && !Introduced(body, header.length)) return false;
  if (server && op == Op::Refused) {
    Refused refused;
    if (!Decode(body, header.length, refused)) return false;
    m_refusal = static_cast<uint8_t>(refused.reason);  // the end of the stream follows
    return true;
  }
  // The sender acts on news that the server wrote us before it told the sender: in our socket.
  if (!server && Newer(header.news, m_news.load(std::memory_order_acquire))) {
    ReadFrom(m_server);
    TookNews(header.news);
  }
  // The server's answers carry their request's id; a peer answers only with PeerReply.
  if (server ? header.id != 0 : op == Op::PeerReply) {
    if (std::shared_ptr<AnswerSink> sink = TakePending(header.id, from.get(), body, header.length))
      sink->Answered(op, body, header.length);
    return true;  // else given up, or a probe
  }
  if (server && op == Op::HungNotice) {
    HungNotice news;
    if (!Decode(body, header.length, news)) return false;
    HeardHung(news.processId, news.hung != 0);  // and the subscriber wakes who waits for it
  }
  if (!server && op != Op::PeerSend && op != Op::PeerPost) return false;
  NoticeHandler handler;
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (auto h = m_handlers.find(header.op); h != m_handlers.end()) handler = h->second;
  }
  static const PeerRef kFromServer;
  return !handler || handler(Incoming{op, header.id, body, header.length, server ? kFromServer : from});
}

bool Link::Introduced(const uint8_t* body, size_t size) {
  Introduction intro;
  if (!Decode(body, size, intro)) return false;
  if (!intro.withLink) return true;
  if (m_server->fds.empty() || intro.processId == 0) return false;
  PeerRef peer = Open(m_server->fds.front(), intro.processId);
  m_server->fds.erase(m_server->fds.begin());
  if (intro.hung) {
    peer->hung = true;
    peer->hungHeard = true;
    peer->hungSinceMs = hu::clock::NowMs();
  }
  PeerRef replaced;
  {
    std::lock_guard<std::mutex> g(m_lock);
    replaced = std::exchange(m_peers[intro.processId], peer);
  }
  if (replaced) Close(replaced);  // a process of that id that ended unnoticed
  return true;
}

void Link::Close(const PeerRef& peer) {
  if (peer->closed) return;
  peer->closed = true;
  peer->Break();
  epoll_ctl(m_epollFd, EPOLL_CTL_DEL, peer->fd, nullptr);
  epoll_ctl(m_unreadWatch, EPOLL_CTL_DEL, peer->fd, nullptr);
  std::erase(m_reading, peer);
  std::vector<std::shared_ptr<AnswerSink>> failed;
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (peer == m_server) m_serverGone = true;
    if (auto it = m_peers.find(peer->processId); it != m_peers.end() && it->second == peer) m_peers.erase(it);
    for (Pending& pending : m_pending)
      if (pending.to == peer.get() && pending.sink) failed.push_back(std::move(pending.sink));
    std::erase_if(m_pending, [&](const Pending& pending) { return pending.to == peer.get(); });
  }
  if (peer == m_server) {
    // Before the server took the program, Connect says what went wrong.
    if (!ProcessEnding() && m_linked) EndWithoutServer(u"desktop: lost the window server; this program ends\r\n");
    ::shutdown(peer->fd, SHUT_RDWR);
  }
  for (auto& sink : failed) sink->Answered(Op{}, nullptr, 0);
}

}  // namespace hu::desk
