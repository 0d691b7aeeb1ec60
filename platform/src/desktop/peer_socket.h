// One socket of a program's links (program_links.h): to the window server (process 0) or to
// another program, with what waits to be written to it while the socket is full.
#pragma once

#include "hu/desktop_link.h"
#include "hu/socket_io.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace hu::desk {

class Peer {
public:
  // readSets: the epoll sets that read it (the turn's and the receiver's), told of its room too
  // while output waits. held: what this program holds for all its peers together.
  Peer(int fd, uint32_t processId, std::array<int, 2> readSets, std::atomic<size_t>& held);
  ~Peer();

  // What the socket does not take at once waits, and the reading thread writes it as room comes,
  // each frame counted at what it costs (KeepingCost). No frame waits past kMaxHeldForOne for one
  // program: it reads nothing while it is still written to. A frame nobody waits for (kept false)
  // is not held past this program's other bounds either: Dropped past a hung program's share
  // (kMaxHeldForHung; what waited for it before it was found hung goes down to that share too),
  // or Over when the whole is full and room might be made at another program's cost.
  enum class Queued : uint8_t { Yes, Over, Dropped, Broken };
  Queued Send(const uint8_t* data, size_t size, bool kept, uint64_t nowMs);
  // Writes what waits, as far as the socket takes it; false when the link is broken.
  bool Flush();
  // Drops the waiting frames nobody waits for (not one begun on the socket).
  void DropUnkept();
  // Since when what waits here has found no room in the socket: the program has taken nothing of
  // what lies in it since (any room it made is written into at once). kNothingWaits while
  // nothing waits here.
  static constexpr uint64_t kNothingWaits = UINT64_MAX;
  uint64_t WaitingSinceMs();
  // A frame to it was dropped: said once.
  void SayDropped();
  // The link is gone: what waits for it is lost, said once.
  void Break();
  // The bytes that wait here for the socket, with their cost.
  size_t Behind();
  // Whether anything this program wrote still waits on the link: in the socket, unread by the
  // other, or here because the socket was full.
  bool Unread();

  const int fd;
  const uint32_t processId;
  // Read side, used only by the thread that holds the read turn.
  FrameBuffer in;
  std::vector<int> fds;  // passed along, not yet claimed by a frame
  bool closed = false;
  // The hung rule's marks (program_links_hung.cpp), guarded by the link's m_lock: since when it is
  // hung; whether this program's own finding stands (told the server, cleared by this program's
  // own probe); whether another program's finding stands (the server says so, and says when it
  // goes); whether a probe awaits its answer.
  uint64_t hungSinceMs = 0;
  bool hungFound = false;
  bool hungHeard = false;
  bool probing = false;
  // Written under the link's m_lock, read by the writers: whether it is hung (either finding stands).
  std::atomic<bool> hung{false};
  // The first write since the socket was last seen read to its end: what lies unread on the
  // link is no older than this. kNothingUnread while nothing is known to wait.
  static constexpr uint64_t kNothingUnread = UINT64_MAX;
  std::atomic<uint64_t> unreadSinceMs{kNothingUnread};

private:
  struct Waiting {
    std::vector<uint8_t> bytes;
    bool kept;  // someone waits for it: never dropped here
  };

  // m_writeLock held: a frame left the queue.
  void Forget(const Waiting& frame);
  // m_writeLock held: drops the newest frames nobody waits for (not one begun on the socket)
  // until what waits costs no more than `bound`; whether any went.
  bool TrimUnkeptLocked(size_t bound);
  // m_writeLock held: the queue may have emptied.
  void Emptied();
  void SayDroppedLocked();
  // m_writeLock held: the socket's room is watched while output waits.
  void WatchRoom(bool on);
  void TraceLost(const char16_t* why) const;

  const std::array<int, 2> m_readSets;
  std::atomic<size_t>& m_held;
  // The write side: everything below it, and every write to the socket, so that frames of
  // several threads never interleave (the lock order is in program_links.h).
  std::mutex m_writeLock;
  bool m_overflowTraced = false;
  int m_roomFd = -1;  // the socket again, watched for room while output waits
  std::deque<Waiting> m_out;
  size_t m_outOffset = 0;
  size_t m_outBytes = 0;                      // what waits, at its cost
  uint64_t m_waitingSinceMs = kNothingWaits;  // see WaitingSinceMs
  bool m_broken = false;
};

}  // namespace hu::desk
