#include "hu/desktop_link.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "hu/clock.h"
#include "hu/socket_io.h"
#include "win/debug.h"
#include "win/strings.h"
#include "win/ids.h"

namespace hu::desk {

// What one frame waiting for a program that does not read costs beyond its bytes (its block and
// its place in the queue), counted against kMaxHeldForOthers.
constexpr size_t kFrameCost = 64;

// A socket to the server (process 0) or to another program.
class Peer {
public:
  // readSets: the epoll sets that read it (the turn's and the receiver's), told of its room too
  // while output waits. held: what this program holds for all its peers together.
  Peer(int fd, uint32_t processId, std::array<int, 2> readSets, std::atomic<size_t>& held)
      : fd(fd), processId(processId), in(processId ? kMaxPeerBody : kMaxBody), m_readSets(readSets), m_held(held) {}
  ~Peer() {
    for (int passed : fds) ::close(passed);
    if (m_roomFd >= 0) ::close(m_roomFd);
    m_held -= m_outBytes;
    ::close(fd);
  }

  // What the socket does not take at once waits, and the reading thread writes it as room comes.
  // A frame nobody waits for (kept false) is not held past this program's bounds: Dropped, or Over
  // when the whole is full and room might be made at another program's cost.
  enum class Queued : uint8_t { Yes, Over, Dropped, Broken };
  Queued Send(const uint8_t* data, size_t size, bool kept) {
    std::lock_guard<std::mutex> g(m_writeLock);
    if (m_broken) return Queued::Broken;
    size_t written = 0;
    if (m_out.empty()) {
      const long n = SendSome(fd, data, size);
      if (n < 0) {
        m_broken = true;
        return Queued::Broken;
      }
      if (static_cast<size_t>(n) == size) return Queued::Yes;
      written = static_cast<size_t>(n);
    }
    const size_t cost = size + kFrameCost;
    // A frame begun on the socket is finished whatever it costs.
    if (!kept && written == 0) {
      if (hung.load(std::memory_order_relaxed) && m_outBytes + cost > kMaxHeldForHung) {
        SayDroppedLocked();
        return Queued::Dropped;
      }
      if (m_held.load(std::memory_order_relaxed) + cost > kMaxHeldForOthers) return Queued::Over;
    }
    if (m_out.empty()) {
      m_outOffset = written;
      WatchRoom(true);
    }
    m_outBytes += cost;
    m_held += cost;
    m_out.push_back(Waiting{std::vector<uint8_t>(data, data + size), kept});
    return Queued::Yes;
  }
  // Writes what waits, as far as the socket takes it; false when the link is broken.
  bool Flush() {
    std::lock_guard<std::mutex> g(m_writeLock);
    while (!m_out.empty()) {
      const std::vector<uint8_t>& front = m_out.front().bytes;
      const long n = SendSome(fd, front.data() + m_outOffset, front.size() - m_outOffset);
      if (n < 0) {
        m_broken = true;
        return false;
      }
      if (n == 0) return true;
      m_outOffset += static_cast<size_t>(n);
      if (m_outOffset < front.size()) continue;
      Forget(front.size());
      m_out.pop_front();
      m_outOffset = 0;
    }
    WatchRoom(false);
    return true;
  }
  // Drops the waiting frames nobody waits for (not one begun on the socket); the bytes freed.
  size_t DropUnkept() {
    std::lock_guard<std::mutex> g(m_writeLock);
    size_t freed = 0;
    auto begun = m_out.begin() + (m_outOffset > 0 ? 1 : 0);
    for (auto it = begun; it != m_out.end();) {
      if (it->kept) {
        ++it;
        continue;
      }
      freed += it->bytes.size() + kFrameCost;
      Forget(it->bytes.size());
      it = m_out.erase(it);
    }
    if (freed) SayDroppedLocked();
    return freed;
  }
  // A frame to it was dropped: said once.
  void SayDropped() {
    std::lock_guard<std::mutex> g(m_writeLock);
    SayDroppedLocked();
  }
  void Break() {
    std::lock_guard<std::mutex> g(m_writeLock);
    m_broken = true;
    if (!m_out.empty()) TraceLost(u"has ended; what is sent to it is lost");
    m_held -= m_outBytes;
    m_outBytes = 0;
    m_out.clear();
    WatchRoom(false);
  }
  size_t Behind() {
    std::lock_guard<std::mutex> g(m_writeLock);
    return m_outBytes;
  }

  const int fd;
  const uint32_t processId;
  // Read side, used only by the thread that holds the read turn.
  FrameBuffer in;
  std::vector<int> fds;  // passed along, not yet claimed by a frame
  bool closed = false;
  // Guarded by the link's lock (see Link::HungFromMs): the sends it owes this program an answer
  // for (waited for, or given up and not answered yet); whether it is hung and since when; when
  // the newest probe it answered in time was written; whether a probe awaits its answer.
  uint32_t answersOwed = 0;
  uint64_t hungSinceMs = 0;
  uint64_t keptUpMs = 0;
  bool probing = false;
  // Written under the link's lock, read by the writers: whether it is hung.
  std::atomic<bool> hung{false};
  // The first write since the socket was last seen read to its end: what lies unread on the
  // link is no older than this. kNothingUnread while nothing is known to wait.
  static constexpr uint64_t kNothingUnread = UINT64_MAX;
  std::atomic<uint64_t> unreadSinceMs{kNothingUnread};

  // Whether anything this program wrote still waits on the link: in the socket, unread by the
  // other, or here because the socket was full.
  bool Unread() {
    {
      std::lock_guard<std::mutex> g(m_writeLock);
      if (!m_out.empty()) return true;
    }
    int queued = 0;
    return ::ioctl(fd, SIOCOUTQ, &queued) == 0 && queued > 0;
  }

private:
  struct Waiting {
    std::vector<uint8_t> bytes;
    bool kept;  // someone waits for it: never dropped
  };

  // m_writeLock held: a frame of that size left the queue.
  void Forget(size_t size) {
    m_outBytes -= size + kFrameCost;
    m_held -= size + kFrameCost;
  }

  void SayDroppedLocked() {
    if (!std::exchange(m_overflowTraced, true)) TraceLost(u"has left too much unread; posts to it are dropped");
  }

  // m_writeLock held: the socket's room is watched while output waits. Its reading is watched
  // with EPOLLEXCLUSIVE, which cannot be changed, so the room is watched through a second
  // descriptor of the same socket.
  void WatchRoom(bool on) {
    if (on == (m_roomFd >= 0)) return;
    if (on) {
      m_roomFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      epoll_event ev{};
      ev.events = EPOLLOUT;
      ev.data.ptr = this;
      for (int set : m_readSets) epoll_ctl(set, EPOLL_CTL_ADD, m_roomFd, &ev);
    } else {
      // Before the close: the socket stays open, so the sets would keep watching it.
      for (int set : m_readSets) epoll_ctl(set, EPOLL_CTL_DEL, m_roomFd, nullptr);
      ::close(std::exchange(m_roomFd, -1));
    }
  }

  void TraceLost(const char16_t* why) const {
    WCHAR text[160];
    wsprintfW(text, u"desktop: program %u %s\r\n", processId, why);
    OutputDebugStringW(text);
  }

  const std::array<int, 2> m_readSets;
  std::atomic<size_t>& m_held;
  bool m_overflowTraced = false;
  std::mutex m_writeLock;
  int m_roomFd = -1;  // the socket again, watched for room while output waits
  std::deque<Waiting> m_out;
  size_t m_outOffset = 0;
  size_t m_outBytes = 0;
  bool m_broken = false;
};

namespace {

std::atomic<bool> g_exiting{false};  // the process is ending: its server may go first

// A program of the device runs with its window server or not at all: without it nobody sees or
// touches it, and a supervisor that sees it end starts the set again.
[[noreturn]] void EndWithoutServer(const char16_t* trace) {
  OutputDebugStringW(trace);
  _exit(kNoWindowServerExitCode);
}

// How long a frame may wait for a thread to take the turn before the receiver thread reads it: a
// thread busy between two reads of its own comes back within this and reads what came itself,
// without a hand-over; a frame nobody reads is late by no more than this.
constexpr auto kIdleLook = std::chrono::milliseconds(4);

// A request to the server: its answer, as the reading thread hands it over.
class Slot final : public AnswerSink, public TurnWanter {
public:
  void Answered(Op op, const uint8_t* body, size_t size) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_answer.op = op;
    m_answer.body.assign(body, body + size);
    m_finished = true;
    m_changed.notify_all();
  }
  void TurnFree() override {
    std::lock_guard<std::mutex> g(m_lock);
    m_turnFree = true;
    m_changed.notify_all();
  }
  bool Finished() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_finished;
  }
  // Until the answer comes or the turn is let go.
  void Wait() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [&] { return m_finished || m_turnFree; });
    m_turnFree = false;
  }
  detail::AnswerFrame Take() {
    std::lock_guard<std::mutex> g(m_lock);
    return std::move(m_answer);
  }

private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_finished = false;
  bool m_turnFree = false;
  detail::AnswerFrame m_answer;
};

class Link {
public:
  ~Link() = delete;  // lives until the process ends; its receiver thread may still run

  bool Connect(const std::string& path) {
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
    return true;
  }

  // Why the server refused the connection, when it did.
  std::optional<Refusal> RefusalOfServer() const {
    const uint8_t reason = m_refusal.load();
    if (reason == 0) return std::nullopt;
    return static_cast<Refusal>(reason);
  }

  // A call to the server; its thread reads the answer itself when no other thread reads.
  detail::AnswerFrame Exchange(const std::vector<uint8_t>& frame) {
    auto slot = std::make_shared<Slot>();
    FrameHeader header;
    std::memcpy(&header, frame.data(), sizeof header);
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_serverGone) return detail::AnswerFrame{};
      m_pending.push_back(Pending{header.id, slot, m_server.get(), 0, false});
    }
    Send(frame, -1);
    while (!slot->Finished()) {
      if (TakeTurnFor(slot)) {
        while (!slot->Finished()) ReadOnce(-1);
        ReleaseTurn();
        break;
      }
      slot->Wait();
      ForgetWanter(slot.get());
    }
    return slot->Take();
  }

  void Send(const std::vector<uint8_t>& frame, int passFd) {
    std::lock_guard<std::mutex> g(m_serverWrite);
    // A server that is gone shows as the end of its stream to the reading thread.
    WriteAll(m_server->fd, frame.data(), frame.size(), passFd);
  }

  Written SendToPeer(Peer& peer, std::vector<uint8_t>& frame, std::shared_ptr<AnswerSink> answer) {
    const uint32_t id = StampNews(frame);
    const bool waited = answer != nullptr;
    if (waited) {
      std::lock_guard<std::mutex> g(m_lock);
      m_pending.push_back(Pending{id, std::move(answer), &peer, hu::clock::NowMs(), false});
      ++peer.answersOwed;
    }
    // A send someone may wait for is never dropped, unless its program is hung: then nobody does.
    const bool kept = waited || (static_cast<Op>(HeaderOf(frame).op) == Op::PeerSend && !peer.hung) ||
                      static_cast<Op>(HeaderOf(frame).op) == Op::PeerReply;
    const Written written = Write(peer, frame, kept);
    if (written == Written::Gone && waited)
      if (std::shared_ptr<AnswerSink> sink = TakePending(id, &peer, nullptr, 0)) sink->Answered(Op{}, nullptr, 0);
    return written;
  }

  uint32_t AnswersOwed(const Peer& peer) {
    std::lock_guard<std::mutex> g(m_lock);
    return peer.answersOwed;
  }

  bool Probing(const Peer& peer) {
    std::lock_guard<std::mutex> g(m_lock);
    return peer.probing;
  }

  size_t HeldForOthers() const { return m_held.load(std::memory_order_relaxed); }

  // The hung rule, whatever the program says or sends. It is hung once the oldest answer it owes
  // this program (a send, or a probe) has waited the hung time, counted from the newest probe it
  // answered in time if that came later; or once what lies unread on the link has lain there that
  // long. It stays hung, for every sender, until it answers a probe in time: a late answer, or
  // owing nothing, proves nothing (a program that answers every send late and catches up between
  // would cost each event the hung time again).
  uint64_t HungFromMs(Peer& peer) {
    const uint64_t now = hu::clock::NowMs();
    uint64_t from = kNeverHung;
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (peer.hung) return peer.hungSinceMs;
      for (const Pending& p : m_pending)
        if (p.to == &peer) from = std::min(from, std::max(p.sinceMs, peer.keptUpMs) + kHungMs);
    }
    from = std::min(from, UnreadHungFromMs(peer, now));
    if (from <= now) FoundHung(peer, from);
    return from;
  }

  // Asks the program to show that the window's thread takes its messages: a send of the null
  // message, one at a time, which only that thread answers. Its answer in time is the only proof
  // that a program keeps up (see HungFromMs).
  void Probe(Peer& peer, uint64_t hwnd) {
    const uint32_t id = NextId();
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (peer.probing) return;
      peer.probing = true;
      m_pending.push_back(Pending{id, nullptr, &peer, hu::clock::NowMs(), true});
    }
    thread_local std::vector<uint8_t> frame;
    thread_local PeerSend probe;
    probe.hwnds.assign(1, hwnd);
    FrameInto(frame, probe, id);
    StampNews(frame);
    if (Write(peer, frame, true) == Written::Gone) TakePending(id, &peer, nullptr, 0);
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
    const std::optional<Introduction> intro =
        detail::DecodeAnswer<Introduce>(Exchange(Frame(Introduce{hwnd}, NextId())));
    if (!intro || !intro->found) return nullptr;
    std::lock_guard<std::mutex> g(m_lock);
    // Handles are never reused, so what the server said of one stays true.
    if (m_windowProcess.size() >= kMaxKnownWindows) m_windowProcess.clear();
    m_windowProcess[hwnd] = intro->processId;
    auto peer = m_peers.find(intro->processId);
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

  void TookNews(uint16_t news) {
    uint16_t known = m_news.load(std::memory_order_relaxed);
    while (Newer(news, known) && !m_news.compare_exchange_weak(known, news, std::memory_order_acq_rel)) {}
  }

  void Subscribe(Op op, NoticeHandler handler) {
    std::lock_guard<std::mutex> g(m_lock);
    m_handlers[static_cast<uint16_t>(op)] = std::move(handler);
  }

  // --- the read turn ---

  bool TakeTurnFor(const std::shared_ptr<TurnWanter>& wanter) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_reader == Reader::None) {
      TakeLocked(Reader::Thread);
      return true;
    }
    if (wanter && std::find(m_wanters.begin(), m_wanters.end(), wanter) == m_wanters.end()) m_wanters.push_back(wanter);
    if (m_reader == Reader::Receiver) Interrupt();
    return false;
  }

  void ReleaseTurn() {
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

private:
  // A request waiting for its answer: a handful at a time, so a short list. A probe has no sink.
  struct Pending {
    uint32_t id;
    std::shared_ptr<AnswerSink> sink;
    Peer* to;
    uint64_t sinceMs;  // written then (platform clock)
    bool probe;
  };
  enum class Reader : uint8_t { None, Receiver, Thread };

  static constexpr size_t kMaxKnownWindows = 4096;
  // How old the mark of what lies unread may grow before a write asks the socket again.
  static constexpr uint64_t kLookAgainMs = 1000;

  static const FrameHeader& HeaderOf(const std::vector<uint8_t>& frame) {
    return *reinterpret_cast<const FrameHeader*>(frame.data());
  }

  // Stamps a frame to another program with the newest server news taken in; its id.
  uint32_t StampNews(std::vector<uint8_t>& frame) {
    FrameHeader header;
    std::memcpy(&header, frame.data(), sizeof header);
    header.news = m_news.load(std::memory_order_acquire);
    std::memcpy(frame.data(), &header, sizeof header);
    return header.id;
  }

  // Writes a frame to another program within what this program may hold for those that do not
  // read: when the whole is full, the posts to the program furthest behind go first.
  Written Write(Peer& peer, const std::vector<uint8_t>& frame, bool kept) {
    NoteWritten(peer, hu::clock::NowMs());
    for (bool roomMade = false;; roomMade = true) {
      switch (peer.Send(frame.data(), frame.size(), kept)) {
        case Peer::Queued::Yes: return Written::Yes;
        case Peer::Queued::Dropped: return Written::Dropped;
        case Peer::Queued::Broken: return Written::Gone;
        case Peer::Queued::Over:
          if (roomMade || !MakeRoom(frame.size() + kFrameCost, peer)) {
            peer.SayDropped();
            return Written::Dropped;
          }
      }
    }
  }

  // Drops the posts waiting for the programs furthest behind, one program after the other, until a
  // frame of that size for `to` fits in the whole; false when `to` is the one furthest behind then
  // (its own frame is what goes) or nothing more can go.
  bool MakeRoom(size_t size, const Peer& to) {
    std::lock_guard<std::mutex> g(m_roomLock);
    std::vector<PeerRef> peers;
    {
      std::lock_guard<std::mutex> g2(m_lock);
      for (const auto& [process, peer] : m_peers) peers.push_back(peer);
    }
    std::vector<std::pair<size_t, Peer*>> behind;
    for (const PeerRef& peer : peers) behind.emplace_back(peer->Behind(), peer.get());
    std::sort(behind.begin(), behind.end(), std::greater<>());
    for (const auto& [bytes, peer] : behind) {
      if (m_held.load(std::memory_order_relaxed) + size <= kMaxHeldForOthers) return true;
      if (peer == &to || bytes == 0) return false;
      peer->DropUnkept();
    }
    return m_held.load(std::memory_order_relaxed) + size <= kMaxHeldForOthers;
  }

  // The request waiting for the answer with that id on that link, taken off the list (the body
  // of its answer, when it came). A probe's answer in time shows that its program keeps up.
  std::shared_ptr<AnswerSink> TakePending(uint32_t id, Peer* to, const uint8_t* body, size_t size) {
    bool keptUp = false;
    std::shared_ptr<AnswerSink> sink;
    {
      std::lock_guard<std::mutex> g(m_lock);
      auto it =
          std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.id == id && p.to == to; });
      if (it == m_pending.end()) return nullptr;
      if (it->probe) {
        to->probing = false;
        PeerReply reply;
        if (body && Decode(body, size, reply) && reply.delivered && hu::clock::NowMs() < it->sinceMs + kHungMs) {
          to->keptUpMs = std::max(to->keptUpMs, it->sinceMs);
          keptUp = to->hung.exchange(false);
        }
      } else if (to->processId != 0) {  // not the server
        --to->answersOwed;
      }
      sink = std::move(it->sink);
      *it = std::move(m_pending.back());
      m_pending.pop_back();
    }
    if (keptUp) TellHung(*to, false);
    return sink;
  }

  // Whether the program owes this one the answer to the send with that id.
  bool Owes(const Peer& peer, uint32_t id) {
    std::lock_guard<std::mutex> g(m_lock);
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [&](const Pending& p) { return p.id == id && p.to == &peer && !p.probe; });
  }

  // This program found the other one hung: it is so for every sender from now.
  void FoundHung(Peer& peer, uint64_t sinceMs) {
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (peer.hung) return;
      peer.hung = true;
      peer.hungSinceMs = sinceMs;
    }
    TellHung(peer, true);
  }

  // What this program found goes to the server, which tells every other program linked to it.
  void TellHung(const Peer& peer, bool hung) {
    WCHAR text[160];
    wsprintfW(text,
              hung ? u"desktop: program %u is hung; sends to it are not waited for until it answers in time\r\n"
                   : u"desktop: program %u keeps up again\r\n",
              peer.processId);
    OutputDebugStringW(text);
    Send(Frame(ReportHung{peer.processId, static_cast<uint8_t>(hung)}, 0), -1);
  }

  // Another program found this one's peer hung, or keeping up again.
  void HeardHung(uint32_t processId, bool hung) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_peers.find(processId);
    if (it == m_peers.end()) return;
    Peer& peer = *it->second;
    if (hung && !peer.hung) peer.hungSinceMs = hu::clock::NowMs();
    if (!hung && peer.hung) peer.keptUpMs = hu::clock::NowMs();  // seen to keep up just now
    peer.hung = hung;
  }

  // When what lies unread on the link will have lain there the hung time, or has.
  static uint64_t UnreadHungFromMs(Peer& peer, uint64_t now) {
    const uint64_t unreadSince = peer.unreadSinceMs.load(std::memory_order_relaxed);
    if (unreadSince == Peer::kNothingUnread) return kNeverHung;
    if (unreadSince + kHungMs > now || peer.Unread()) return unreadSince + kHungMs;
    // Read to its end: the mark moves on only if no write came meanwhile.
    uint64_t seen = unreadSince;
    peer.unreadSinceMs.compare_exchange_strong(seen, Peer::kNothingUnread, std::memory_order_relaxed);
    return kNeverHung;
  }

  // Before a write to another program: starts the mark of what lies unread when nothing is known
  // to wait, and moves it on when the socket has been read to its end since. The socket is asked
  // at most once in a while, so a stream of writes costs no system call more.
  static void NoteWritten(Peer& peer, uint64_t now) {
    if (peer.processId == 0) return;
    const uint64_t since = peer.unreadSinceMs.load(std::memory_order_relaxed);
    if (since != Peer::kNothingUnread && (now - since < kLookAgainMs || peer.Unread())) return;
    peer.unreadSinceMs.store(now, std::memory_order_relaxed);
  }

  // Turn held, or before anyone reads: a socket joins those read.
  // What comes on it wakes one exclusive watcher, in the order they were added: the thread
  // waiting in the turn's set when there is one, else the receiver thread.
  PeerRef Open(int fd, uint32_t processId) {
    auto peer = std::make_shared<Peer>(fd, processId, std::array{m_epollFd, m_unreadWatch}, m_held);
    m_reading.push_back(peer);
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.ptr = peer.get();
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, fd, &ev);
    epoll_ctl(m_unreadWatch, EPOLL_CTL_ADD, fd, &ev);
    return peer;
  }

  PeerRef Find(const Peer* peer) const {
    for (const PeerRef& p : m_reading)
      if (p.get() == peer) return p;
    return nullptr;
  }

  // The receiver thread reads what nobody reads, until a thread wants the turn. Between, it
  // sleeps in the kernel on its own set, which a socket wakes only when no thread waits in the
  // turn's set (or when a thread left frames behind): a thread that reads costs it nothing.
  // Its set holds what still waits: it reports a socket as long as it holds anything.
  void Receive() {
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
  bool TakeUnreadTurn() {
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

  // m_lock held.
  void TakeLocked(Reader reader) {
    m_reader = reader;
    ++m_turns;
  }

  // Turn held, letting it go: frames the reads left in the sockets came while a thread waited in
  // the turn's set, so the receiver's set does not show them; its eventfd does, until a read
  // takes everything. A system call only when that changes.
  void SignalLeftBehind() {
    if (m_leftInSockets == m_leftBehindSignalled) return;
    m_leftBehindSignalled = m_leftInSockets;
    uint64_t count = 1;
    [[maybe_unused]] ssize_t n =
        m_leftInSockets ? ::write(m_leftBehind, &count, sizeof count) : ::read(m_leftBehind, &count, sizeof count);
  }

  // Turn held: takes in what the socket holds and handles every whole frame.
  void ReadFrom(const PeerRef& peer) {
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

  // False for a frame that breaks the protocol: its link is closed.
  bool Dispatch(const PeerRef& from, const FrameHeader& header, const uint8_t* body) {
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
    if (!server && op == Op::StillHandling) {
      StillHandling still;
      if (!Decode(body, header.length, still)) return false;
      if (Owes(*from, still.id)) Probe(*from, still.hwnd);
      return true;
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

  // An introduction from the server; with a link, the socket came along with the frame.
  bool Introduced(const uint8_t* body, size_t size) {
    Introduction intro;
    if (!Decode(body, size, intro)) return false;
    if (!intro.withLink) return true;
    if (m_server->fds.empty() || intro.processId == 0) return false;
    PeerRef peer = Open(m_server->fds.front(), intro.processId);
    m_server->fds.erase(m_server->fds.begin());
    if (intro.hung) {
      peer->hung = true;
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

  // Turn held: the link is gone; every request waiting on it ends empty-handed.
  void Close(const PeerRef& peer) {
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
      if (!g_exiting && m_linked) EndWithoutServer(u"desktop: lost the window server; this program ends\r\n");
      ::shutdown(peer->fd, SHUT_RDWR);
    }
    for (auto& sink : failed) sink->Answered(Op{}, nullptr, 0);
  }

  // Numbers wrap: news is newer while it is less than half the range ahead.
  static bool Newer(uint16_t news, uint16_t than) { return static_cast<int16_t>(news - than) > 0; }

  PeerRef m_server;
  std::atomic<uint16_t> m_news{0};  // the newest server news taken in
  std::mutex m_serverWrite;
  int m_epollFd = -1;      // every socket read, and the interrupt (data.ptr null)
  int m_interrupt = -1;    // eventfd that ends a ReadOnce
  int m_unreadWatch = -1;  // the receiver's sleep: every socket after m_epollFd, and m_leftBehind
  int m_leftBehind = -1;   // eventfd, readable while the last read left frames in the sockets
  // Used by the thread that holds the turn: whether its last read left frames in the sockets,
  // and what m_leftBehind says.
  bool m_leftInSockets = false;
  bool m_leftBehindSignalled = false;

  std::vector<PeerRef> m_reading;  // the sockets read; changed only by the thread holding the turn

  std::mutex m_lock;
  Reader m_reader = Reader::None;
  uint64_t m_turns = 0;          // counts every take and release of the turn
  bool m_receiverWaits = false;  // for the turn to be let go: told by m_turnLetGo
  std::condition_variable m_turnLetGo;
  std::vector<std::shared_ptr<TurnWanter>> m_wanters;
  bool m_serverGone = false;
  std::atomic<bool> m_linked{false};  // the server took the program (Hello answered)
  std::atomic<uint8_t> m_refusal{0};  // the server's Refused, before it closed the connection
  std::vector<Pending> m_pending;
  std::atomic<size_t> m_held{0};  // what waits in every link for programs that do not read
  std::mutex m_roomLock;          // one MakeRoom at a time
  std::unordered_map<uint16_t, NoticeHandler> m_handlers;
  std::unordered_map<uint32_t, PeerRef> m_peers;           // by process
  std::unordered_map<uint64_t, uint32_t> m_windowProcess;  // from the server's introductions
};

std::atomic<uint32_t> g_nextId{1};

struct LinkState {
  std::mutex lock;
  std::atomic<Link*> link{nullptr};  // never freed: the receiver thread runs until the process ends
  std::atomic<bool> decided{false};  // link is set for good
  std::optional<Refusal> refusal;    // why the server there did not take this program
  Link* unlinked = nullptr;          // a link whose server was not there or refused it: its receiver may still run
  std::unordered_map<uint16_t, NoticeHandler> early;  // subscriptions made before the link
};

LinkState& S() {
  static auto* state = new LinkState;
  return *state;
}

// The link, made on first use when HU_DESKTOP names a desktop. A program whose desktop has no
// server reachable ends; a tool that says so itself (mayRunAlone) runs on its own instead.
Link* Decide(bool mayRunAlone) {
  LinkState& s = S();
  if (s.decided.load(std::memory_order_acquire)) return s.link.load(std::memory_order_relaxed);
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.decided.load(std::memory_order_relaxed)) {
    std::string path = SocketPathFromEnvironment();
    if (!path.empty()) {
      auto* link = new Link;
      for (auto& [op, handler] : s.early) link->Subscribe(static_cast<Op>(op), handler);
      if (link->Connect(path)) {
        s.link = link;
        // Once the process ends, its server going first is no reason to end it again.
        std::atexit([] { g_exiting = true; });
      } else {
        s.unlinked = link;
        s.refusal = link->RefusalOfServer();
        if (!mayRunAlone && s.refusal) {
          WCHAR text[160];
          wsprintfW(text, u"desktop: the window server refused the connection (%S); this program ends\r\n",
                    WhyRefused(*s.refusal));
          EndWithoutServer(text);
        }
        if (!mayRunAlone) EndWithoutServer(u"desktop: no window server at HU_DESKTOP; this program ends\r\n");
      }
    }
    s.decided.store(true, std::memory_order_release);
  }
  return s.link.load(std::memory_order_relaxed);
}

Link* TheLink() { return Decide(false); }

}  // namespace

uint32_t ProcessOf(const Peer& peer) { return peer.processId; }

uint32_t AnswersOwed(const Peer& peer) {
  Link* link = TheLink();
  return link ? link->AnswersOwed(peer) : 0;
}

uint64_t HungFromMs(Peer& peer) {
  Link* link = TheLink();
  return link ? link->HungFromMs(peer) : kNeverHung;
}

void Probe(Peer& peer, uint64_t hwnd) {
  if (Link* link = TheLink()) link->Probe(peer, hwnd);
}

bool Probing(const Peer& peer) {
  Link* link = TheLink();
  return link && link->Probing(peer);
}

size_t HeldForOthers() {
  Link* link = TheLink();
  return link ? link->HeldForOthers() : 0;
}

std::string SocketPathFromEnvironment() {
  const char* desktop = std::getenv("HU_DESKTOP");
  if (!desktop || !*desktop) return {};
  return std::string(desktop) + "/socket";
}

bool Linked() { return TheLink() != nullptr; }

bool TryLink() { return Decide(true) != nullptr; }

std::optional<Refusal> RefusalOfServer() {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.refusal;
}

const char* WhyRefused(Refusal refusal) {
  switch (refusal) {
    case Refusal::ProgramShare: return "its program holds as many connections as it may";
    case Refusal::OthersShare: return "programs from outside the unit hold their whole share";
    case Refusal::Full: return "serving as many connections as it may";
  }
  return "limit";
}

uint32_t NextId() {
  uint32_t id = g_nextId.fetch_add(1);
  return id ? id : g_nextId.fetch_add(1);
}

namespace detail {

AnswerFrame CallFrame(const std::vector<uint8_t>& frame) {
  Link* link = TheLink();
  return link ? link->Exchange(frame) : AnswerFrame{};
}

void NotifyFrame(const std::vector<uint8_t>& frame, int passFd) {
  if (Link* link = TheLink()) link->Send(frame, passFd);
}

}  // namespace detail

PeerRef PeerOfWindow(uint64_t hwnd) {
  Link* link = TheLink();
  return link ? link->PeerOfWindow(hwnd) : nullptr;
}

PeerRef PeerOfProcess(uint32_t processId, uint64_t hwnd) {
  Link* link = TheLink();
  return link ? link->PeerOfProcess(processId, hwnd) : nullptr;
}

Written SendToPeer(Peer& peer, std::vector<uint8_t>& frame, std::shared_ptr<AnswerSink> answer) {
  Link* link = TheLink();
  return link ? link->SendToPeer(peer, frame, std::move(answer)) : Written::Gone;
}

void TookNews(uint16_t news) {
  if (Link* link = TheLink()) link->TookNews(news);
}

void OnNotice(Op op, NoticeHandler handler) {
  LinkState& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.early[static_cast<uint16_t>(op)] = handler;
  if (Link* link = s.link.load()) link->Subscribe(op, std::move(handler));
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

}  // namespace hu::desk
