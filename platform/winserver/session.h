// One connected program (or winctl) as the server sees it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "hu/desktop_protocol.h"
#include "socket_io.h"

namespace winserver {

// A frame waiting for the socket to take it, with the descriptor that goes along (or -1).
struct OutFrame {
  std::vector<uint8_t> bytes;
  int fd = -1;
};

struct Session {
  int fd = -1;
  pid_t pid = 0;  // from the socket's credentials, not from what the peer says
  bool greeted = false;
  hu::desk::FrameBuffer in;
  std::vector<int> fds;  // descriptors received and not yet claimed by a frame
  std::deque<OutFrame> out;
  size_t outOffset = 0;  // bytes of out.front() already written
  size_t outBytes = 0;
  bool watchingOut = false;  // epoll reports when the socket takes more
  bool dropping = false;
  uint64_t orderChanges = 0;  // its AddWindow, RemoveWindow and PlaceWindow frames handled
};

}  // namespace winserver
