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

// What one frame waiting for a program that does not read costs beyond its bytes (its block and
// its place in the queue), counted against kMaxHeldForOthers.
constexpr size_t kFrameCost = 64;

class Peer {
public:
  // readSets: the epoll sets that read it (the turn's and the receiver's), told of its room too
  // while output waits. held: what this program holds for all its peers together.
  Peer(int fd, uint32_t processId, std::array<int, 2> readSets, std::atomic<size_t>& held);
  ~Peer();

  // What the socket does not take at once waits, and the reading thread writes it as room comes.
  // A frame nobody waits for (kept false) is not held past this program's bounds: Dropped, or Over
  // when the whole is full and room might be made at another program's cost. A kept one is
  // Dropped only past kMaxHeldForOne.
  enum class Queued : uint8_t { Yes, Over, Dropped, Broken };
  Queued Send(const uint8_t* data, size_t size, bool kept);
  // Writes what waits, as far as the socket takes it; false when the link is broken.
  bool Flush();
  // Drops the waiting frames nobody waits for (not one begun on the socket).
  void DropUnkept();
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
  // The hung rule's marks (program_links_hung.cpp), guarded by the link's m_lock: whether it is
  // hung and since when; when the newest probe it answered in time was written; whether a probe
  // awaits its answer.
  uint64_t hungSinceMs = 0;
  uint64_t keptUpMs = 0;
  bool probing = false;
  // Written under the link's m_lock, read by the writers: whether it is hung.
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

  // m_writeLock held: a frame of that size left the queue.
  void Forget(size_t size);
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
  size_t m_outBytes = 0;
  bool m_broken = false;
};

}  // namespace hu::desk
