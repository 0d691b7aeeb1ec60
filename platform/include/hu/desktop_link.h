// The links of a program: one socket to the window server, and one to each program it exchanges
// messages with, which the server introduced (see hu/desktop_protocol.h).
//
// One thread at a time reads all of them (it holds the read turn): a thread that waits for an
// answer, or idles in its message loop, reads for itself whenever no other thread reads, so that
// what it waits for reaches it without a hand-over between threads; taking and letting go of
// the turn costs no system call. The link's receiver thread sleeps in the kernel, woken by a
// socket only when no thread waits in the kernel for the links (or a reader left frames behind);
// it reads what came only when no thread has taken the turn within a little while, and lets it
// go as soon as one wants it. A frame nobody reads is late by no more than that while.
//
// A program is linked when HU_DESKTOP names the desktop folder (the server listens on its
// "socket"); without it every area runs embedded in the process. The link is made on first use.
// A program never runs on its own by accident: when HU_DESKTOP is set and its server cannot be
// reached, or the server goes while the program runs, the program ends with a trace and exit
// code kNoWindowServerExitCode, so that whoever started the set can start it again.
#pragma once

#include "desktop_protocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hu::desk {

// The socket of the desktop named by HU_DESKTOP; empty when it is not set.
std::string SocketPathFromEnvironment();

constexpr int kNoWindowServerExitCode = 69;

// True when this process works through the window server (connecting on the first call).
bool Linked();
// The same for a tool that tells its user itself when there is no server: false instead of
// ending; the tool then runs on its own. Called before anything else links.
bool TryLink();
// After TryLink returned false: why the window server there refused this program (a connection
// past its program's share or past all the server serves); empty when no server answered.
std::optional<Refusal> RefusalOfServer();
// The refusal in a few words, for a person.
const char* WhyRefused(Refusal refusal);

// A new request id, for building frames.
uint32_t NextId();

// Sends a call to the server and waits for its answer (the type hu/desktop_protocol.h declares
// for it), reading it itself when no other thread reads. Empty when the server is gone or the
// answer does not decode.
template <ServerCall R>
std::optional<AnswerOf<R>> Call(const R& request);

// Sends a notice to the server: nothing answers it, nobody waits. A notice with a file takes the
// descriptor that travels along with it.
template <ServerNotice R>
void Notify(const R& notice);
template <ServerNoticeWithFile R>
void Notify(const R& notice, int file);

// --- links to other programs ---

// The link to another program; the server vouched for its process.
class Peer;
using PeerRef = std::shared_ptr<Peer>;
uint32_t ProcessOf(const Peer& peer);

// The link to the process that owns the window, asked of the server the first time a window
// of that process is named. Null when the window is gone, or is (was) one of this process's own.
PeerRef PeerOfWindow(uint64_t hwnd);
// The same when the window's process is known (from a window list): no question to the server
// while a link to that process exists.
PeerRef PeerOfProcess(uint32_t processId, uint64_t hwnd);

// Told, on the reading thread, of the answer to a frame sent to a peer (PeerReply with the
// frame's id; the body is valid during the call), or of the peer going first (op 0).
class AnswerSink {
public:
  virtual ~AnswerSink() = default;
  virtual void Answered(Op op, const uint8_t* body, size_t size) = 0;
};
// How a frame fared on its way to another program: written (or waiting for the socket), dropped
// (a frame nobody waits for, past what this program holds for programs that do not read), or
// the link is gone.
enum class Written : uint8_t { Yes, Dropped, Gone };
// Sends a frame to the peer without waiting, stamped with the newest server news taken in. With
// answer, the peer owes the answer from now; when the link is gone, answer has been told already.
// window: with answer, the window the send goes to first, which is probed should the peer, found
// hung meanwhile, answer all it owes.
Written SendToPeer(Peer& peer, std::vector<uint8_t>& frame, std::shared_ptr<AnswerSink> answer = nullptr,
                   uint64_t window = 0);

// --- the server's news (see hu/desktop_protocol.h) ---

// The area that keeps what a ClockNotice or a window order told says so once it has taken it in.
// A frame from another program stamped with newer news waits until this process has read what
// the server wrote it.
void TookNews(uint16_t news);

// A program that does not take its messages for this long is hung (platform clock).
constexpr uint64_t kHungMs = 5000;
// When the program at the other end is hung, judged by its link, whatever it says, sends or
// answers meanwhile: the oldest answer it owes this program has waited kHungMs, or what lies
// unread on the link has lain there kHungMs. Once hung it stays so, for every program linked to
// it (the server passes the news on), until it has answered all it owes the program that found
// it so and then a probe of that program's in time.
// At or before now: hung now; later: hung then if nothing changes; hu::clock::kNever while it owes
// nothing and nothing waits unread. Called with no lock of the caller's but the user lock held:
// what it finds goes to the server.
uint64_t HungFromMs(Peer& peer);
// Whether the program is hung as this program knows now (found so here, by a write that found
// its socket full the hung time, or heard from another program), without a look at the link.
bool Hung(const Peer& peer);
// Asks the program whether the thread of that window of it takes its messages: a send of the null
// message that nobody waits for, one at a time per program, and only to a program this one found
// hung (only its answer to this program can show it keeps up). What is sent or posted to a hung
// program goes with a probe beside it.
void Probe(Peer& peer, uint64_t hwnd);

// What this program holds in all its links for programs that have not read it, each frame counted
// at what it costs (hu/socket_io.h's KeepingCost): never much past kMaxHeldForOthers. Past it,
// posts to the program furthest behind are dropped first; past kMaxHeldForHung, a hung program's
// posts and the sends left to it are. Nothing past kMaxHeldForOne waits for one program: it has
// stopped reading while it is still written to. A send to a program that is not hung, and an
// answer, are dropped only then.
constexpr size_t kMaxHeldForOthers = 32u << 20;
constexpr size_t kMaxHeldForHung = 1u << 20;
constexpr size_t kMaxHeldForOne = 8u << 20;
size_t HeldForOthers();

// --- what comes in ---

// A notice of the server (id 0) or a frame of a peer (from set) that no request waits for.
struct Incoming {
  Op op;
  uint32_t id;  // a peer's request id, for its answer
  const uint8_t* body;
  size_t size;
  const PeerRef& from;  // null for the server
};
// Called on the reading thread, in the order the frames came; set once at start-up by the area
// that serves them. A handler never waits for the server or a peer. It returns false for a frame
// that does not decode: the link it came on is then closed.
using NoticeHandler = std::function<bool(const Incoming&)>;
void OnNotice(Op op, NoticeHandler handler);

// --- the read turn ---

// Someone who waits for frames and would read them itself: told when the turn is let go.
class TurnWanter {
public:
  virtual ~TurnWanter() = default;
  // Called with no lock of the link held.
  virtual void TurnFree() = 0;
};

class Turn {
public:
  Turn() = default;
  Turn(Turn&& other) noexcept : m_held(other.m_held) { other.m_held = false; }
  Turn& operator=(Turn&& other) noexcept;
  ~Turn() { Release(); }
  explicit operator bool() const { return m_held; }
  // Lets the turn go; the threads that wanted it are told.
  void Release();

private:
  friend Turn TakeTurn(const std::shared_ptr<TurnWanter>& wanter);
  bool m_held = false;
};

// The read turn, when no other thread reads. Otherwise wanter (when set) is told once the turn is
// let go; the receiver thread lets it go at once. Never waits, so that it may be taken under
// other locks: the caller waits on its own condition, which the reading thread's hand-over or
// TurnFree meets.
Turn TakeTurn(const std::shared_ptr<TurnWanter>& wanter);
// The wanter no longer waits for the turn.
void ForgetWanter(const TurnWanter* wanter);
// Turn held: waits up to timeoutMs (-1: no limit) for frames or InterruptReader, and handles
// every frame read: answers to their requests, the rest to their subscribers.
void ReadWithTurn(Turn& turn, int timeoutMs);
// Ends the ReadWithTurn in progress, if any: something else woke its thread.
void InterruptReader();

// --- implementation of the templates ---
namespace detail {

// An answer frame: its op and body. An empty op means the server went away first.
struct AnswerFrame {
  Op op{};
  std::vector<uint8_t> body;
};

AnswerFrame CallFrame(const std::vector<uint8_t>& frame);
void NotifyFrame(const std::vector<uint8_t>& frame, int passFd);

// The answer to R in the frame; empty when the frame is not one.
template <class R>
std::optional<AnswerOf<R>> DecodeAnswer(const AnswerFrame& frame) {
  AnswerOf<R> out{};
  if (frame.op != AnswerOf<R>::kOp || !Decode(frame.body.data(), frame.body.size(), out)) return std::nullopt;
  return out;
}

}  // namespace detail

template <ServerCall R>
std::optional<AnswerOf<R>> Call(const R& request) {
  return detail::DecodeAnswer<R>(detail::CallFrame(Frame(request, NextId())));
}

template <ServerNotice R>
void Notify(const R& notice) {
  detail::NotifyFrame(Frame(notice, 0), -1);
}

template <ServerNoticeWithFile R>
void Notify(const R& notice, int file) {
  detail::NotifyFrame(Frame(notice, 0), file);
}

}  // namespace hu::desk
