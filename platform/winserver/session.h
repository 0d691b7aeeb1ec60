// One connected program (or winctl) as the server sees it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "hu/desktop_protocol.h"

namespace winserver {

struct Session {
  int fd = -1;
  pid_t pid = 0;  // from the socket's credentials, not from what the peer says
  bool greeted = false;
  std::vector<uint8_t> in;
  std::vector<int> fds;  // descriptors received and not yet claimed by a frame
  std::deque<std::vector<uint8_t>> out;
  size_t outOffset = 0;  // bytes of out.front() already written
  size_t outBytes = 0;
  bool watchingOut = false;  // epoll reports when the socket takes more
  bool dropping = false;
};

}  // namespace winserver
