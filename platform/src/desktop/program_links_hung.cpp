// The hung rule and the probes that prove a program keeps up.
#include "hu/clock.h"
#include "program_links.h"
#include "win/debug.h"
#include "win/strings.h"

#include <algorithm>

namespace hu::desk {
namespace {

// How old the mark of what lies unread may grow before a write asks the socket again.
constexpr uint64_t kLookAgainMs = 1000;

}  // namespace

// The hung rule: when the program at the other end of this link is hung, judged by the link
// alone, whatever the program says or sends meanwhile. A program that takes its messages answers
// what it is sent within the hung time (kHungMs, 5 s of the platform clock, as Win32 calls a
// thread hung); one that does not is found so by either of two marks:
//  - the oldest answer it owes this program (a send, waited for or given up, or a probe) has
//    waited the hung time, counted from its sending, or from the newest probe it answered in
//    time when that was sent later: a program that keeps proving it takes its messages while it
//    handles a long send (a modal loop of its own) is waited for past the hung time, though
//    never past the sender's give-up;
//  - or what this program wrote to it has lain unread on the link for the hung time: a program
//    stopped, or starved of the CPU, reads nothing, and owes nothing when only posts went to it.
//    The mark is the first write since the socket was last seen read to its end (NoteWritten);
//    the socket is asked whether it still holds anything only once the mark is that old.
// Bytes from the program prove nothing, nor does its word that it still handles a send: either
// may come from a thread that never answers. The only proof is a probe answered in time (Probe,
// TakePending): the null message sent to a window, which only that window's thread answers, and
// only while it takes its messages.
//
// Once found, it stays hung until it answers a probe in time. A late answer, or owing nothing,
// clears nothing: a program that answers every send late and catches up between events would
// otherwise cost each event the hung time again. The finding is the whole unit's: it goes to the
// server (TellHung), which tells every other program linked to the hung one (HeardHung) and those
// introduced to it later, so an event whose path crosses two programs waits for a hung one once.
// While it is hung, nobody waits for its answers and its posts are bounded (program_links_held.cpp).
//
// The answer: at or before now, hung now (found now, at the first look that sees it); later, hung
// then if nothing changes; kNeverHung while it owes nothing and nothing lies unread. Asked with no
// lock of the caller's held: what it finds goes to the server.
uint64_t Link::HungFromMs(Peer& peer) {
  const uint64_t now = hu::clock::NowMs();
  uint64_t from = kNeverHung;
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (peer.hung) return peer.hungSinceMs;
    for (const Pending& p : m_pending)
      if (p.to == &peer) from = std::min(from, std::max(p.sinceMs, peer.keptUpMs) + kHungMs);
  }
  const uint64_t unreadSince = peer.unreadSinceMs.load(std::memory_order_relaxed);
  if (unreadSince != Peer::kNothingUnread) {
    if (unreadSince + kHungMs > now) {
      from = std::min(from, unreadSince + kHungMs);
    } else if (peer.Unread()) {
      // What lies unread may be a newer write's, whose writer moved the mark on meanwhile.
      const uint64_t mark = peer.unreadSinceMs.load(std::memory_order_relaxed);
      if (mark != Peer::kNothingUnread) from = std::min(from, mark + kHungMs);
    } else {
      // Read to its end: the mark moves on only if no write came meanwhile.
      uint64_t seen = unreadSince;
      peer.unreadSinceMs.compare_exchange_strong(seen, Peer::kNothingUnread, std::memory_order_relaxed);
    }
  }
  if (from <= now) FoundHung(peer, from);
  return from;
}

void Link::Probe(Peer& peer, uint64_t hwnd) {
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

uint32_t Link::AnswersOwed(const Peer& peer) {
  std::lock_guard<std::mutex> g(m_lock);
  return static_cast<uint32_t>(
      std::count_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.to == &peer && !p.probe; }));
}

bool Link::Probing(const Peer& peer) {
  std::lock_guard<std::mutex> g(m_lock);
  return peer.probing;
}

bool Link::Owes(const Peer& peer, uint32_t id) {
  std::lock_guard<std::mutex> g(m_lock);
  return std::any_of(m_pending.begin(), m_pending.end(),
                     [&](const Pending& p) { return p.id == id && p.to == &peer && !p.probe; });
}

void Link::FoundHung(Peer& peer, uint64_t sinceMs) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (peer.hung) return;
    peer.hung = true;
    peer.hungSinceMs = sinceMs;
  }
  TellHung(peer, true);
}

void Link::TellHung(const Peer& peer, bool hung) {
  WCHAR text[160];
  wsprintfW(text,
            hung ? u"desktop: program %u is hung; sends to it are not waited for until it answers in time\r\n"
                 : u"desktop: program %u keeps up again\r\n",
            peer.processId);
  OutputDebugStringW(text);
  Send(Frame(ReportHung{peer.processId, static_cast<uint8_t>(hung)}, 0), -1);
}

void Link::HeardHung(uint32_t processId, bool hung) {
  std::lock_guard<std::mutex> g(m_lock);
  auto it = m_peers.find(processId);
  if (it == m_peers.end()) return;
  Peer& peer = *it->second;
  if (hung && !peer.hung) peer.hungSinceMs = hu::clock::NowMs();
  if (!hung && peer.hung) peer.keptUpMs = hu::clock::NowMs();  // seen to keep up just now
  peer.hung = hung;
}

// Starts the mark of what lies unread when nothing is known to wait, and moves it on when the
// socket has been read to its end since. The socket is asked at most once in a while, so a stream
// of writes costs no system call more.
void Link::NoteWritten(Peer& peer, uint64_t now) {
  if (peer.processId == 0) return;
  const uint64_t since = peer.unreadSinceMs.load(std::memory_order_relaxed);
  if (since != Peer::kNothingUnread && (now - since < kLookAgainMs || peer.Unread())) return;
  peer.unreadSinceMs.store(now, std::memory_order_relaxed);
}

}  // namespace hu::desk
