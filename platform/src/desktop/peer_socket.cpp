/*
 * Writes frames to one socket and queues what it does not take. Send goes straight to the socket
 * only while the queue is empty; Flush later drains the queue from the front, resuming at
 * m_outOffset. The queue's cost is counted in m_outBytes and in m_held, the total shared by the
 * peers, and the two move together. While anything is queued, a second descriptor is watched for
 * room. m_writeLock guards all of this; Forget, Emptied, WatchRoom and the functions ending in
 * Locked expect the caller to hold it.
 */
#include "peer_socket.h"

#include "hu/clock.h"
#include "win/debug.h"
#include "win/strings.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace hu::desk {

Peer::Peer(int fd, uint32_t processId, std::array<int, 2> readSets, std::atomic<size_t>& held)
    : fd(fd), processId(processId), in(processId ? kMaxPeerBody : kMaxBody), m_readSets(readSets), m_held(held) {}

// Takes no lock, so no other thread may still be using the peer. What still waits is given back to
// m_held, which outlives it; after Break that is 0.
Peer::~Peer() {
  for (int passed : fds) ::close(passed);
  if (m_roomFd >= 0) ::close(m_roomFd);
  m_held -= m_outBytes;
  ::close(fd);
}

Peer::Queued Peer::Send(const uint8_t* data, size_t size, bool kept, uint64_t nowMs) {
  std::lock_guard<std::mutex> g(m_writeLock);
  if (m_broken) return Queued::Broken;
  size_t written = 0;
  // Writing past a waiting frame would put this one ahead of it, or into the middle of one half
  // sent.
  if (m_out.empty()) {
    const long n = SendSome(fd, data, size);
    if (n < 0) {
      m_broken = true;
      return Queued::Broken;
    }
    if (static_cast<size_t>(n) == size) return Queued::Yes;
    written = static_cast<size_t>(n);
  }
  const size_t cost = size + kFrameKeepingCost;
  // A frame begun on the socket is finished whatever it costs.
  if (written == 0) {
    if (!kept && hung.load(std::memory_order_relaxed) && m_outBytes + cost > kMaxHeldForHung) {
      TrimUnkeptLocked(kMaxHeldForHung);
      SayDroppedLocked();
      return Queued::Dropped;
    }
    if (m_outBytes + cost > kMaxHeldForOne) {
      SayDroppedLocked();
      return Queued::Dropped;
    }
    if (!kept && m_held.load(std::memory_order_relaxed) + cost > kMaxHeldForOthers) return Queued::Over;
  }
  // If the socket took 300 bytes of a 1000-byte frame, the whole frame is queued and Flush goes on
  // at byte 300.
  if (m_out.empty()) {
    m_outOffset = written;
    m_waitingSinceMs = nowMs;
    WatchRoom(true);
  }
  m_out.push_back(Waiting{std::vector<uint8_t>(data, data + size), kept});
  m_outBytes += KeepingCost(m_out.back().bytes);
  m_held += KeepingCost(m_out.back().bytes);
  return Queued::Yes;
}

bool Peer::Flush() {
  std::lock_guard<std::mutex> g(m_writeLock);
  bool tookSome = false;
  while (!m_out.empty()) {
    const std::vector<uint8_t>& front = m_out.front().bytes;
    const long n = SendSome(fd, front.data() + m_outOffset, front.size() - m_outOffset);
    if (n < 0) {
      m_broken = true;
      return false;
    }
    if (n == 0) break;
    tookSome = true;
    m_outOffset += static_cast<size_t>(n);
    if (m_outOffset < front.size()) continue;
    Forget(m_out.front());
    m_out.pop_front();
    m_outOffset = 0;
  }
  // Room came: the program took something of its socket.
  if (tookSome) m_waitingSinceMs = hu::clock::NowMs();
  // Stops the room watch once nothing waits; EPOLLOUT is level-triggered here and would keep
  // reporting room.
  Emptied();
  return true;
}

void Peer::DropUnkept() {
  std::lock_guard<std::mutex> g(m_writeLock);
  if (TrimUnkeptLocked(0)) SayDroppedLocked();
}

uint64_t Peer::WaitingSinceMs() {
  std::lock_guard<std::mutex> g(m_writeLock);
  return m_waitingSinceMs;
}

void Peer::SayDropped() {
  std::lock_guard<std::mutex> g(m_writeLock);
  SayDroppedLocked();
}

void Peer::Break() {
  std::lock_guard<std::mutex> g(m_writeLock);
  m_broken = true;
  if (!m_out.empty()) TraceLost(u"has ended; what is sent to it is lost");
  m_held -= m_outBytes;
  m_outBytes = 0;
  m_out.clear();
  Emptied();
}

size_t Peer::Behind() {
  std::lock_guard<std::mutex> g(m_writeLock);
  return m_outBytes;
}

bool Peer::Unread() {
  {
    std::lock_guard<std::mutex> g(m_writeLock);
    if (!m_out.empty()) return true;
  }
  int queued = 0;
  // On a Unix socket SIOCOUTQ counts what the other end has not read; a failed call counts as
  // nothing unread.
  return ::ioctl(fd, SIOCOUTQ, &queued) == 0 && queued > 0;
}

void Peer::Forget(const Waiting& frame) {
  m_outBytes -= KeepingCost(frame.bytes);
  m_held -= KeepingCost(frame.bytes);
}

bool Peer::TrimUnkeptLocked(size_t bound) {
  bool dropped = false;
  // Cutting a half-sent frame would make the other end take the next frame's bytes for the rest of
  // it.
  const size_t begun = m_outOffset > 0 ? 1 : 0;
  // From the back, so erasing leaves the indexes still to visit unchanged. With bound 0 and a
  // queue of begun, post, kept, post, both posts go.
  for (size_t i = m_out.size(); i > begun && m_outBytes > bound;) {
    if (m_out[--i].kept) continue;
    Forget(m_out[i]);
    m_out.erase(m_out.begin() + static_cast<std::ptrdiff_t>(i));
    dropped = true;
  }
  Emptied();
  return dropped;
}

void Peer::Emptied() {
  if (!m_out.empty()) return;
  m_waitingSinceMs = kNothingWaits;
  WatchRoom(false);
}

void Peer::SayDroppedLocked() {
  if (!std::exchange(m_overflowTraced, true)) TraceLost(u"has left too much unread; what is sent to it is dropped");
}

// Its reading is watched with EPOLLEXCLUSIVE, which cannot be changed, so the room is watched
// through a second descriptor of the same socket.
void Peer::WatchRoom(bool on) {
  // m_roomFd itself says whether the watch is on, so repeated calls change nothing.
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

void Peer::TraceLost(const char16_t* why) const {
  WCHAR text[160];
  wsprintfW(text, u"desktop: program %u %s\r\n", processId, why);
  OutputDebugStringW(text);
}

}  // namespace hu::desk
