// The links of this program as one object (hu/desktop_link.h is its public face, over the one
// Link that desktop_link.cpp makes): the socket to the window server and those to the programs it
// introduced (each a Peer, peer_socket.h), the read turn, the requests waiting for answers, the
// hung rule, and what the program holds for programs that do not read. Its definitions are kept
// by concern: program_links.cpp (making the link; calls, sends and answers),
// program_links_reading.cpp (the read turn and what comes in), program_links_hung.cpp (the hung
// rule and probes), program_links_held.cpp (what is held for programs that do not read).
//
// The locks, and the order they are taken in: a lock is only ever taken while holding none but
// those above it.
//   1. The user lock (hu::user State().lock, platform/src/user/user_state.h). Held while a thread
//      takes or forgets the read turn (WaitOnQueueLocked), while a reply goes to a peer
//      (SendToPeer, which may find the peer hung and tell the server), while a notice goes to the
//      server (a window's new surface), and so while the link may be made by its first use.
//   2. The link state's lock (LinkState in desktop_link.cpp). Held while the link is made (the
//      server sends nothing before Hello's answer, so no handler runs under it) and while a
//      subscription is passed on to it.
//   3. m_roomLock. Under it m_lock is taken briefly, then each peer's write lock one at a time.
//   4. The leaves, each taken alone: m_lock, a Peer's m_writeLock, m_serverWrite, a Slot's lock
//      (call_slot.h). The platform clock's lock and the trace output's own lock come after
//      them all (the clock is read under m_lock, a peer's loss is traced under its write lock).
// The read turn is no lock: taking it never waits, so a thread takes it under the user lock.
// Answers (AnswerSink::Answered), TurnWanter::TurnFree and the notice handlers are called with
// none of the link's locks held, so they may take the user lock.
#pragma once

#include "hu/desktop_link.h"
#include "peer_socket.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace hu::desk {

// A program of the device runs with its window server or not at all: without it nobody sees or
// touches it, and a supervisor that sees it end starts the set again.
[[noreturn]] void EndWithoutServer(const char16_t* trace);
// Whether this process has begun to end after linking: its server going first is then no reason
// to end it again.
bool ProcessEnding();

class Link {
public:
  ~Link() = delete;  // lives until the process ends; its receiver thread may still run

  // --- making the link; calls, sends and answers (program_links.cpp) ---

  bool Connect(const std::string& path);
  // Why the server refused the connection, when it did.
  std::optional<Refusal> RefusalOfServer() const;
  // A call to the server; its thread reads the answer itself when no other thread reads.
  detail::AnswerFrame Exchange(const std::vector<uint8_t>& frame);
  void Send(const std::vector<uint8_t>& frame, int passFd);
  Written SendToPeer(Peer& peer, std::vector<uint8_t>& frame, std::shared_ptr<AnswerSink> answer, uint64_t window);
  PeerRef PeerOfWindow(uint64_t hwnd);
  PeerRef PeerOfProcess(uint32_t processId, uint64_t hwnd);
  void TookNews(uint16_t news);
  void Subscribe(Op op, NoticeHandler handler);

  // --- the hung rule and probes (program_links_hung.cpp) ---

  uint32_t AnswersOwed(const Peer& peer);
  bool Probing(const Peer& peer);
  uint64_t HungFromMs(Peer& peer);
  static bool Hung(const Peer& peer);
  // Asks the program to show that the window's thread takes its messages: a send of the null
  // message, one at a time, which only that thread answers.
  void Probe(Peer& peer, uint64_t hwnd);

  // --- what is held for programs that do not read (program_links_held.cpp) ---

  size_t HeldForOthers() const;

  // --- the read turn (program_links_reading.cpp) ---

  bool TakeTurnFor(const std::shared_ptr<TurnWanter>& wanter);
  void ReleaseTurn();
  void ForgetWanter(const TurnWanter* wanter);
  void Interrupt();
  // Turn held: one wait for frames, then every frame that came is handled.
  void ReadOnce(int timeoutMs);

private:
  // A request waiting for its answer: a handful at a time, so a short list. A probe has no sink.
  struct Pending {
    uint32_t id;
    std::shared_ptr<AnswerSink> sink;
    Peer* to;
    uint64_t sinceMs;  // written then (platform clock)
    bool probe;
    uint64_t window = 0;  // a send's first window, probed after it when it was answered late
  };
  enum class Reader : uint8_t { None, Receiver, Thread };

  static constexpr size_t kMaxKnownWindows = 4096;

  // program_links.cpp
  // Stamps a frame to another program with the newest server news taken in; its header.
  FrameHeader StampNews(std::vector<uint8_t>& frame);
  // The request waiting for the answer with that id on that link, taken off the list (the body
  // of its answer, when it came). A probe's answer in time, once its program owes nothing else,
  // shows that it keeps up; a hung program that has just answered all it owes is probed.
  std::shared_ptr<AnswerSink> TakePending(uint32_t id, Peer* to, const uint8_t* body, size_t size);
  // Numbers wrap: news is newer while it is less than half the range ahead.
  static bool Newer(uint16_t news, uint16_t than);

  // program_links_hung.cpp
  // This program found the other one hung: it is so for every sender from now. What it finds
  // goes to the server, which tells every other program linked to that one.
  void FoundHung(Peer& peer, uint64_t sinceMs);
  // The other one answered a probe in time owing this program nothing: its finding here goes,
  // and the server hears so (it takes it only from the program whose finding it holds).
  // stillHeard: another program's finding stands.
  void TellKeptUp(const Peer& peer, bool stillHeard);
  void TraceHung(const Peer& peer, bool hung);
  // Another program found this one's peer hung, or keeping up again.
  void HeardHung(uint32_t processId, bool hung);
  // Before a write to another program: the marks of what lies unread on the link, and the finding
  // of a program that has taken nothing of it the hung time.
  void NoteWritten(Peer& peer, uint64_t now);

  // program_links_held.cpp
  // Writes a frame to another program within what this program may hold for those that do not
  // read: when the whole is full, the posts to the program furthest behind go first.
  Written Write(Peer& peer, const std::vector<uint8_t>& frame, bool kept);
  bool MakeRoom(size_t size, const Peer& to);

  // program_links_reading.cpp
  PeerRef Open(int fd, uint32_t processId);
  PeerRef Find(const Peer* peer) const;
  void Receive();
  bool TakeUnreadTurn();
  // m_lock held.
  void TakeLocked(Reader reader);
  void SignalLeftBehind();
  void ReadFrom(const PeerRef& peer);
  // False for a frame that breaks the protocol: its link is closed.
  bool Dispatch(const PeerRef& from, const FrameHeader& header, const uint8_t* body);
  // An introduction from the server; with a link, the socket came along with the frame.
  bool Introduced(const uint8_t* body, size_t size);
  // Turn held: the link is gone; every request waiting on it ends empty-handed.
  void Close(const PeerRef& peer);

  PeerRef m_server;
  std::atomic<uint16_t> m_news{0};  // the newest server news taken in
  // Writes to the server's socket, so that the frames of several threads never interleave.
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

  // The read turn, the requests waiting, the handlers and the peers known, with each peer's marks
  // of the hung rule (peer_socket.h).
  std::mutex m_lock;
  Reader m_reader = Reader::None;
  uint64_t m_turns = 0;          // counts every take and release of the turn
  bool m_receiverWaits = false;  // for the turn to be let go: told by m_turnLetGo
  std::condition_variable m_turnLetGo;
  std::vector<std::shared_ptr<TurnWanter>> m_wanters;
  bool m_serverGone = false;
  std::vector<Pending> m_pending;
  std::unordered_map<uint16_t, NoticeHandler> m_handlers;
  std::unordered_map<uint32_t, PeerRef> m_peers;           // by process
  std::unordered_map<uint64_t, uint32_t> m_windowProcess;  // from the server's introductions

  std::atomic<bool> m_linked{false};  // the server took the program (Hello answered)
  std::atomic<uint8_t> m_refusal{0};  // the server's Refused, before it closed the connection
  std::atomic<size_t> m_held{0};      // what waits in every link for programs that do not read
  // One MakeRoom at a time, so that two writers short of room do not both drop posts for it.
  std::mutex m_roomLock;
};

}  // namespace hu::desk
