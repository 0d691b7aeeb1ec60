// What this program holds for the programs that do not read what it writes them: bounded in all
// (kMaxHeldForOthers), for each program (kMaxHeldForOne), and for a hung one (kMaxHeldForHung;
// the last two in peer_socket.cpp).
#include "hu/clock.h"
#include "program_links.h"

#include <algorithm>
#include <functional>

namespace hu::desk {

size_t Link::HeldForOthers() const { return m_held.load(std::memory_order_relaxed); }

Written Link::Write(Peer& peer, const std::vector<uint8_t>& frame, bool kept) {
  const uint64_t now = hu::clock::NowMs();
  NoteWritten(peer, now);
  for (bool roomMade = false;; roomMade = true) {
    switch (peer.Send(frame.data(), frame.size(), kept, now)) {
      case Peer::Queued::Yes: return Written::Yes;
      case Peer::Queued::Dropped: return Written::Dropped;
      case Peer::Queued::Broken: return Written::Gone;
      case Peer::Queued::Over:
        if (roomMade || !MakeRoom(frame.size() + kFrameKeepingCost, peer)) {
          peer.SayDropped();
          return Written::Dropped;
        }
    }
  }
}

// Drops the posts waiting for the programs furthest behind, one program after the other, until a
// frame of that size for `to` fits in the whole; false when `to` is the one furthest behind then
// (its own frame is what goes) or nothing more can go.
bool Link::MakeRoom(size_t size, const Peer& to) {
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

}  // namespace hu::desk
