// The hung rule and the probes that show a program keeps up again.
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
// alone, whatever the program says, sends or answers meanwhile. A program that takes its messages
// answers what it is sent within the hung time (kHungMs, 5 s of the platform clock, as Win32
// calls a thread hung); one that does not is found so by either of two marks:
//  - the oldest answer it owes this program (a send, waited for or given up, or a probe) has
//    waited the hung time since it was written. Probes it answers meanwhile change nothing: a
//    thread that holds a send in a loop of its own (a modal box inside the handler) takes its
//    messages and answers probes, and still keeps its sender, and every sender after, waiting;
//  - or what this program wrote to it has lain unread on the link for the hung time: a program
//    stopped, or starved of the CPU, reads nothing, and owes nothing when only posts went to it.
//    The mark is the first write since the socket was last seen read to its end (NoteWritten);
//    the socket is asked whether it still holds anything only once the mark is that old. Posts
//    judge too, by what waits here for room in the socket: a program that has made no room in
//    its socket for the hung time while posted to is hung (so what is held for it is a hung
//    program's share).
//
// Once found, it stays hung until it has answered all it owes this program and then a probe in
// time: a probe is the null message sent to a window, which only that window's thread answers, and
// only while it takes its messages. A late answer, or owing nothing, clears nothing: a program that
// answers every send late and catches up between events would otherwise cost each event the hung
// time again. The finding is the whole unit's: it goes to the server (FoundHung), which tells every
// other program linked to the hung one (HeardHung) and those introduced to it later, so an event
// whose path crosses two programs waits for a hung one once. Another's finding stands here until
// the server says it went (the finder saw it keep up, or ended): only the finder knows what the
// program owes it, so this program's own probe, answered in time, clears only its own finding.
// While it is hung, nobody waits for its answers and its posts are bounded
// (program_links_held.cpp).
//
// The answer: at or before now, hung now (found now, at the first look that sees it); later, hung
// then if nothing changes; hu::clock::kNever while it owes nothing and nothing lies unread. Asked with no
// lock of the caller's but the user lock held: what it finds goes to the server.
uint64_t Link::HungFromMs(Peer& peer) {
  const uint64_t now = hu::clock::NowMs();
  uint64_t from = hu::clock::kNever;
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (peer.hung) return peer.hungSinceMs;
    for (const Pending& p : m_pending)
      if (p.to == &peer) from = std::min(from, p.sinceMs + kHungMs);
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

bool Link::Hung(const Peer& peer) { return peer.hung.load(std::memory_order_relaxed); }

void Link::Probe(Peer& peer, uint64_t hwnd) {
  const uint32_t id = NextId();
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (peer.probing || !peer.hungFound) return;
    peer.probing = true;
    m_pending.push_back(Pending{id, nullptr, &peer, hu::clock::NowMs(), true});
  }
  thread_local std::vector<uint8_t> frame;
  thread_local PeerSend probe;
  probe.hwnds.assign(1, hwnd);
  FrameInto(frame, probe, id);
  StampNews(frame);
  // A probe that did not go is owed by nobody: the next one goes.
  if (Write(peer, frame, true) != Written::Yes) TakePending(id, &peer, nullptr, 0);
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

void Link::FoundHung(Peer& peer, uint64_t sinceMs) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (peer.hungFound) return;
    if (!peer.hung) peer.hungSinceMs = sinceMs;
    peer.hung = true;
    peer.hungFound = true;
  }
  TraceHung(peer, true);
  Send(Frame(ReportHung{peer.processId, 1}, 0), -1);
}

void Link::TellKeptUp(const Peer& peer, bool stillHeard) {
  if (!stillHeard) TraceHung(peer, false);
  Send(Frame(ReportHung{peer.processId, 0}, 0), -1);
}

void Link::TraceHung(const Peer& peer, bool hung) {
  WCHAR text[160];
  wsprintfW(text,
            hung ? u"desktop: program %u is hung; sends to it are not waited for until it has answered all it owes\r\n"
                 : u"desktop: program %u keeps up again\r\n",
            peer.processId);
  OutputDebugStringW(text);
}

// News from the server: another program's finding stands, or no longer does. This program's own
// finding stands beside it until its own probe is answered in time: the server, which has just
// let another's finding go, hears of it again.
void Link::HeardHung(uint32_t processId, bool hung) {
  PeerRef peer;
  {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_peers.find(processId);
    if (it == m_peers.end()) return;
    peer = it->second;
    if (hung && !peer->hung) peer->hungSinceMs = hu::clock::NowMs();
    peer->hungHeard = hung;
    peer->hung = hung || peer->hungFound;
    if (hung || !peer->hungFound) return;
  }
  Send(Frame(ReportHung{processId, 1}, 0), -1);
}

// Starts the mark of what lies unread when nothing is known to wait, and moves it on when the
// socket has been read to its end since. The socket is asked at most once in a while, so a stream
// of writes costs no system call more. A program that has made no room in its full socket for
// the hung time is found hung here, whatever is written to it.
void Link::NoteWritten(Peer& peer, uint64_t now) {
  if (peer.processId == 0) return;
  if (!peer.hung.load(std::memory_order_relaxed)) {
    const uint64_t waiting = peer.WaitingSinceMs();
    if (waiting != Peer::kNothingWaits && now >= waiting + kHungMs) FoundHung(peer, waiting + kHungMs);
  }
  const uint64_t since = peer.unreadSinceMs.load(std::memory_order_relaxed);
  if (since != Peer::kNothingUnread && (now - since < kLookAgainMs || peer.Unread())) return;
  peer.unreadSinceMs.store(now, std::memory_order_relaxed);
}

}  // namespace hu::desk
