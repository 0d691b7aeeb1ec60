#include "hu/desktop_link.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "socket_io.h"
#include "win/debug.h"
#include "win/ids.h"

namespace hu::desk {

// A socket to the server (process 0) or to another program.
class Peer {
public:
  Peer(int fd, uint32_t processId) : fd(fd), processId(processId) {}
  ~Peer() {
    for (int passed : fds) ::close(passed);
    ::close(fd);
  }

  // Queues what the socket does not take at once; false when the link is broken or the peer has
  // left too much unread. needsRoom: bytes wait for the socket to take them.
  bool Send(std::vector<uint8_t>&& frame, bool& needsRoom) {
    std::lock_guard<std::mutex> g(writeLock);
    if (broken) return false;
    if (out.empty()) {
      const long n = SendSome(fd, frame.data(), frame.size());
      if (n < 0) {
        broken = true;
        return false;
      }
      if (static_cast<size_t>(n) == frame.size()) return true;
      outOffset = static_cast<size_t>(n);
    } else if (outBytes + frame.size() > kMaxBacklog) {
      return false;
    }
    outBytes += frame.size();
    out.push_back(std::move(frame));
    needsRoom = true;
    return true;
  }
  // Writes what waits, as far as the socket takes it; false when the link is broken.
  bool Flush() {
    std::lock_guard<std::mutex> g(writeLock);
    while (!out.empty()) {
      const std::vector<uint8_t>& front = out.front();
      const long n = SendSome(fd, front.data() + outOffset, front.size() - outOffset);
      if (n < 0) {
        broken = true;
        return false;
      }
      if (n == 0) return true;
      outOffset += static_cast<size_t>(n);
      if (outOffset < front.size()) continue;
      outBytes -= front.size();
      out.pop_front();
      outOffset = 0;
    }
    return true;
  }
  bool WaitsForRoom() {
    std::lock_guard<std::mutex> g(writeLock);
    return !out.empty();
  }
  void Break() {
    std::lock_guard<std::mutex> g(writeLock);
    broken = true;
    out.clear();
  }

  const int fd;
  const uint32_t processId;
  // Read side, used only by the thread that holds the read turn.
  FrameBuffer in;
  std::vector<int> fds;  // passed along, not yet claimed by a frame
  bool closed = false;

private:
  // A peer that leaves this much unread has stopped; messages to it fail from then on.
  static constexpr size_t kMaxBacklog = 8u << 20;
  std::mutex writeLock;
  std::deque<std::vector<uint8_t>> out;
  size_t outOffset = 0;
  size_t outBytes = 0;
  bool broken = false;
};

namespace {

// How long the turn must lie unused before the receiver thread takes it: waiting threads take
// it back within microseconds while messages flow, and a frame nobody waits for is late by no
// more than twice this.
constexpr auto kIdleLook = std::chrono::milliseconds(4);

class Link {
public:
  ~Link() = delete;  // lives until the process ends; its receiver thread may still run

  bool Connect(const std::string& path) {
    const int fd = ConnectUnix(path);
    if (fd < 0) return false;
    m_server = std::make_shared<Peer>(fd, 0);
    m_reading.push_back(m_server);
    m_interrupt = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::thread([this] { Receive(); }).detach();
    Hello hello;
    hello.processId = GetCurrentProcessId();
    Answer answer = Call(Frame(hello, NextId()), -1);
    Ack ack;
    if (answer.op != Op::Ack || !Decode(answer.body.data(), answer.body.size(), ack) || !ack.ok) {
      OutputDebugStringW(u"desktop: the window server refused this program (protocol version)\r\n");
      return false;
    }
    return true;
  }

  // A request to the server; its thread reads the answer itself when no other thread reads.
  Answer Call(std::vector<uint8_t> frame, int passFd) {
    struct Slot final : TurnWanter {
      std::mutex lock;
      std::condition_variable changed;
      bool finished = false;
      bool turnFree = false;
      Answer answer;
      void TurnFree() override {
        std::lock_guard<std::mutex> g(lock);
        turnFree = true;
        changed.notify_all();
      }
      bool Finished() {
        std::lock_guard<std::mutex> g(lock);
        return finished;
      }
    };
    auto slot = std::make_shared<Slot>();
    FrameHeader header;
    std::memcpy(&header, frame.data(), sizeof header);
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_serverGone) return Answer{};
      m_pending[header.id] = Pending{[slot](Answer&& answer) {
                                       std::lock_guard<std::mutex> g(slot->lock);
                                       slot->answer = std::move(answer);
                                       slot->finished = true;
                                       slot->changed.notify_all();
                                     },
                                     m_server.get()};
    }
    Notify(frame, passFd);
    while (!slot->Finished()) {
      if (TakeTurnFor(slot)) {
        while (!slot->Finished()) ReadOnce(-1);
        ReleaseTurn();
        break;
      }
      {
        std::unique_lock<std::mutex> lock(slot->lock);
        slot->changed.wait(lock, [&] { return slot->finished || slot->turnFree; });
        slot->turnFree = false;
      }
      ForgetWanter(slot.get());
    }
    return std::move(slot->answer);
  }

  void Notify(const std::vector<uint8_t>& frame, int passFd) {
    std::lock_guard<std::mutex> g(m_serverWrite);
    // A server that is gone shows as the end of its stream to the reading thread.
    WriteAll(m_server->fd, frame.data(), frame.size(), passFd);
  }

  bool SendToPeer(Peer& peer, std::vector<uint8_t>&& frame, AnswerCallback answer) {
    FrameHeader header;
    std::memcpy(&header, frame.data(), sizeof header);
    if (answer) {
      std::lock_guard<std::mutex> g(m_lock);
      m_pending[header.id] = Pending{answer, &peer};
    }
    bool needsRoom = false;
    if (!peer.Send(std::move(frame), needsRoom)) {
      if (answer) {
        std::unique_lock<std::mutex> g(m_lock);
        auto pending = m_pending.find(header.id);
        if (pending == m_pending.end()) return false;  // its failure is told already
        m_pending.erase(pending);
        g.unlock();
        answer(Answer{});
      }
      return false;
    }
    if (needsRoom) Interrupt();  // the reading thread watches for room from now on
    return true;
  }

  PeerRef PeerOfWindow(uint64_t hwnd) {
    {
      std::lock_guard<std::mutex> g(m_lock);
      auto known = m_windowProcess.find(hwnd);
      if (known != m_windowProcess.end()) {
        auto peer = m_peers.find(known->second);
        if (peer != m_peers.end()) return peer->second;
      }
    }
    Answer answer = Call(Frame(Introduce{hwnd}, NextId()), -1);
    Introduction intro;
    if (answer.op != Op::Introduction || !Decode(answer.body.data(), answer.body.size(), intro) || !intro.found)
      return nullptr;
    std::lock_guard<std::mutex> g(m_lock);
    // Handles are never reused, so what the server said of one stays true.
    if (m_windowProcess.size() >= kMaxKnownWindows) m_windowProcess.clear();
    m_windowProcess[hwnd] = intro.processId;
    auto peer = m_peers.find(intro.processId);
    return peer == m_peers.end() ? nullptr : peer->second;
  }

  PeerRef PeerOfProcess(uint32_t processId, uint64_t hwnd) {
    {
      std::lock_guard<std::mutex> g(m_lock);
      auto peer = m_peers.find(processId);
      if (peer != m_peers.end()) return peer->second;
    }
    return PeerOfWindow(hwnd);
  }

  void Subscribe(Op op, NoticeHandler handler) {
    std::lock_guard<std::mutex> g(m_lock);
    m_handlers[static_cast<uint16_t>(op)] = std::move(handler);
  }

  // --- the read turn ---

  bool TakeTurnFor(const std::shared_ptr<TurnWanter>& wanter) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_reader == Reader::None) {
      m_reader = Reader::Thread;
      ++m_turns;
      return true;
    }
    if (wanter && std::find(m_wanters.begin(), m_wanters.end(), wanter) == m_wanters.end())
      m_wanters.push_back(wanter);
    if (m_reader == Reader::Receiver) Interrupt();
    return false;
  }

  void ReleaseTurn() {
    std::vector<std::shared_ptr<TurnWanter>> told;
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_reader = Reader::None;
      ++m_turns;
      told.swap(m_wanters);
      if (m_receiverParked) m_receiverWake.notify_one();
    }
    for (const auto& wanter : told) wanter->TurnFree();
  }

  void ForgetWanter(const TurnWanter* wanter) {
    std::lock_guard<std::mutex> g(m_lock);
    std::erase_if(m_wanters, [&](const auto& w) { return w.get() == wanter; });
  }

  void Interrupt() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_interrupt, &one, sizeof one);
  }

  // Turn held: one wait for frames, then every frame that came is handled.
  void ReadOnce(int timeoutMs) {
    m_watched.assign(m_reading.begin(), m_reading.end());
    m_pollfds.clear();
    m_pollfds.push_back(pollfd{m_interrupt, POLLIN, 0});
    for (const PeerRef& peer : m_watched)
      m_pollfds.push_back(pollfd{peer->fd, static_cast<short>(POLLIN | (peer->WaitsForRoom() ? POLLOUT : 0)), 0});
    if (::poll(m_pollfds.data(), m_pollfds.size(), timeoutMs) <= 0) return;
    if (m_pollfds[0].revents) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(m_interrupt, &count, sizeof count);
    }
    for (size_t i = 0; i < m_watched.size(); ++i) {
      const short events = m_pollfds[i + 1].revents;
      const PeerRef& peer = m_watched[i];
      if ((events & POLLOUT) && !peer->Flush()) Close(peer);
      if (events & (POLLIN | POLLHUP | POLLERR)) ReadFrom(peer);
    }
  }

private:
  struct Pending {
    AnswerCallback callback;
    const Peer* to;
  };
  enum class Reader : uint8_t { None, Receiver, Thread };

  static constexpr size_t kMaxKnownWindows = 4096;

  // The receiver thread reads whenever the turn has lain unused for a while.
  void Receive() {
    for (;;) {
      WaitForIdleTurn();
      for (;;) {
        ReadOnce(-1);
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_wanters.empty()) break;
      }
      ReleaseTurn();
    }
  }

  // Takes the turn for the receiver once no thread has taken it for kIdleLook. While one thread
  // holds it without letting go (an idle UI thread), the receiver sleeps until it does.
  void WaitForIdleTurn() {
    std::unique_lock<std::mutex> lock(m_lock);
    uint64_t seen = m_turns + 1;
    for (;;) {
      if (m_turns == seen && m_reader == Reader::None && m_wanters.empty()) {
        m_reader = Reader::Receiver;
        ++m_turns;
        return;
      }
      if (m_turns == seen && m_reader == Reader::Thread) {
        m_receiverParked = true;
        m_receiverWake.wait(lock, [&] { return m_turns != seen; });
        m_receiverParked = false;
      }
      seen = m_turns;
      m_receiverWake.wait_for(lock, kIdleLook);
    }
  }

  // Turn held: takes in what the socket holds and handles every whole frame.
  void ReadFrom(const PeerRef& peer) {
    if (peer->closed) return;
    const bool open = peer->in.ReadAvailable(peer->fd, peer->fds);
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

  // False for a frame that breaks the protocol: its link is closed.
  bool Dispatch(const PeerRef& from, const FrameHeader& header, const uint8_t* body) {
    const Op op = static_cast<Op>(header.op);
    const bool server = from == m_server;
    if (server && op == Op::Introduction && !Introduced(body, header.length)) return false;
    // The server's answers carry their request's id; a peer answers only with PeerReply.
    if (server ? header.id != 0 : op == Op::PeerReply) {
      AnswerCallback callback;
      {
        std::lock_guard<std::mutex> g(m_lock);
        auto pending = m_pending.find(header.id);
        if (pending == m_pending.end() || pending->second.to != from.get()) return true;  // given up
        callback = std::move(pending->second.callback);
        m_pending.erase(pending);
      }
      callback(Answer{op, std::vector<uint8_t>(body, body + header.length)});
      return true;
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

  // An introduction from the server; with a link, the socket came along with the frame.
  bool Introduced(const uint8_t* body, size_t size) {
    Introduction intro;
    if (!Decode(body, size, intro)) return false;
    if (!intro.withLink) return true;
    if (m_server->fds.empty() || intro.processId == 0) return false;
    auto peer = std::make_shared<Peer>(m_server->fds.front(), intro.processId);
    m_server->fds.erase(m_server->fds.begin());
    m_reading.push_back(peer);
    PeerRef replaced;
    {
      std::lock_guard<std::mutex> g(m_lock);
      replaced = std::exchange(m_peers[intro.processId], peer);
    }
    if (replaced) Close(replaced);  // a process of that id that ended unnoticed
    return true;
  }

  // Turn held: the link is gone; every request waiting on it ends empty-handed.
  void Close(const PeerRef& peer) {
    if (peer->closed) return;
    peer->closed = true;
    peer->Break();
    std::erase(m_reading, peer);
    std::vector<AnswerCallback> failed;
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (peer == m_server) m_serverGone = true;
      if (auto it = m_peers.find(peer->processId); it != m_peers.end() && it->second == peer) m_peers.erase(it);
      for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.to == peer.get()) {
          failed.push_back(std::move(it->second.callback));
          it = m_pending.erase(it);
        } else {
          ++it;
        }
      }
    }
    if (peer == m_server) {
      OutputDebugStringW(u"desktop: lost the window server\r\n");
      ::shutdown(peer->fd, SHUT_RDWR);
    }
    for (auto& callback : failed) callback(Answer{});
  }

  PeerRef m_server;
  std::mutex m_serverWrite;
  int m_interrupt = -1;  // eventfd that ends a ReadOnce

  // Used only by the thread that holds the read turn.
  std::vector<PeerRef> m_reading;  // the sockets read
  std::vector<PeerRef> m_watched;  // those of the poll in progress
  std::vector<pollfd> m_pollfds;

  std::mutex m_lock;
  Reader m_reader = Reader::None;
  uint64_t m_turns = 0;  // counts every take and release of the turn
  std::vector<std::shared_ptr<TurnWanter>> m_wanters;
  bool m_receiverParked = false;  // asleep until a thread lets the turn go
  std::condition_variable m_receiverWake;
  bool m_serverGone = false;
  std::unordered_map<uint32_t, Pending> m_pending;
  std::unordered_map<uint16_t, NoticeHandler> m_handlers;
  std::unordered_map<uint32_t, PeerRef> m_peers;            // by process
  std::unordered_map<uint64_t, uint32_t> m_windowProcess;  // from the server's introductions
};

std::atomic<uint32_t> g_nextId{1};

struct LinkState {
  std::mutex lock;
  bool decided = false;
  Link* link = nullptr;  // never freed: the receiver thread runs until the process ends
  std::unordered_map<uint16_t, NoticeHandler> early;  // subscriptions made before the link
};

LinkState& S() {
  static auto* state = new LinkState;
  return *state;
}

Link* TheLink() {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.decided) {
    s.decided = true;
    std::string path = SocketPathFromEnvironment();
    if (!path.empty()) {
      auto* link = new Link;
      for (auto& [op, handler] : s.early) link->Subscribe(static_cast<Op>(op), handler);
      if (link->Connect(path)) {
        s.link = link;
      } else {
        OutputDebugStringW(u"desktop: no window server at HU_DESKTOP; running on our own\r\n");
      }
    }
  }
  return s.link;
}

}  // namespace

uint32_t ProcessOf(const Peer& peer) { return peer.processId; }

std::string SocketPathFromEnvironment() {
  const char* desktop = std::getenv("HU_DESKTOP");
  if (!desktop || !*desktop) return {};
  return std::string(desktop) + "/socket";
}

bool Linked() { return TheLink() != nullptr; }

uint32_t NextId() {
  uint32_t id = g_nextId.fetch_add(1);
  return id ? id : g_nextId.fetch_add(1);
}

Answer RequestRaw(std::vector<uint8_t> frame, int passFd) {
  Link* link = TheLink();
  return link ? link->Call(std::move(frame), passFd) : Answer{};
}

void Notify(std::vector<uint8_t> frame, int passFd) {
  if (Link* link = TheLink()) link->Notify(frame, passFd);
}

PeerRef PeerOfWindow(uint64_t hwnd) {
  Link* link = TheLink();
  return link ? link->PeerOfWindow(hwnd) : nullptr;
}

PeerRef PeerOfProcess(uint32_t processId, uint64_t hwnd) {
  Link* link = TheLink();
  return link ? link->PeerOfProcess(processId, hwnd) : nullptr;
}

bool SendToPeer(Peer& peer, std::vector<uint8_t> frame, AnswerCallback answer) {
  Link* link = TheLink();
  return link && link->SendToPeer(peer, std::move(frame), std::move(answer));
}

void OnNotice(Op op, NoticeHandler handler) {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.early[static_cast<uint16_t>(op)] = handler;
  if (s.link) s.link->Subscribe(op, std::move(handler));
}

Turn& Turn::operator=(Turn&& other) noexcept {
  if (this != &other) {
    Release();
    m_held = std::exchange(other.m_held, false);
  }
  return *this;
}

void Turn::Release() {
  if (!m_held) return;
  m_held = false;
  if (Link* link = TheLink()) link->ReleaseTurn();
}

Turn TakeTurn(const std::shared_ptr<TurnWanter>& wanter) {
  Turn turn;
  Link* link = TheLink();
  turn.m_held = link && link->TakeTurnFor(wanter);
  return turn;
}

void ForgetWanter(const TurnWanter* wanter) {
  if (Link* link = TheLink()) link->ForgetWanter(wanter);
}

void ReadWithTurn(Turn& turn, int timeoutMs) {
  if (Link* link = TheLink(); link && turn) link->ReadOnce(timeoutMs);
}

void InterruptReader() {
  if (Link* link = TheLink()) link->Interrupt();
}

void ResetForTest() {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.decided = false;
  s.link = nullptr;
}

}  // namespace hu::desk
