// One connected program (or winctl) as the server sees it.
#pragma once

#include "hu/desktop_protocol.h"
#include "hu/socket_io.h"

#include <cstdint>
#include <deque>
#include <sys/types.h>
#include <unordered_set>
#include <vector>

namespace winserver {

// A frame waiting for the socket to take it, with the descriptor that goes along (or -1).
struct OutFrame {
  std::vector<uint8_t> bytes;
  int fd = -1;
  bool touchMove = false;  // a newer move of the finger replaces it while it waits last
};

struct Session {
  int fd = -1;
  pid_t pid = 0;        // from the socket's credentials, not from what the peer says
  std::string program;  // its executable, which its share of the connections counts by
  bool greeted = false;
  int64_t helloDueMs = 0;  // on the steady clock: a program that has not said Hello by then goes
  hu::desk::FrameBuffer in{hu::desk::kMaxRequestBody};
  std::vector<int> fds;  // descriptors received and not yet claimed by a frame
  std::deque<OutFrame> out;
  size_t outOffset = 0;     // bytes of out.front() already written
  size_t outBytes = 0;      // what waits in out, each frame at its cost (hu::desk::KeepingCost)
  uint32_t watched = 0;     // the epoll events asked for now
  bool readPaused = false;  // its requests wait while it has much unread (see Server::Held)
  bool shotDue = false;     // a screenshot it asked for waits for the display's refresh
  bool dropping = false;
  std::unordered_set<uint64_t> windows;  // top-level handles it was given and has not removed
  bool refusedWindows = false;           // told the log once that it asked for too many
  uint64_t orderChanges = 0;             // its AddWindow, RemoveWindow and PlaceWindow frames handled
  bool hearsOrder = false;               // asked for the order: told of every change (OrderNotice)
  bool hearsClock = false;               // asked for or set the clock offset: told of every change (ClockNotice)
  bool watchesScreen = false;            // asked to watch the screen: shown every new frame (ScreenNotice)
  // The program whose word made it hung (a program linked to it found it so), until that one says
  // it keeps up again or goes; null while it is not hung.
  const Session* hungBy = nullptr;
};

}  // namespace winserver
