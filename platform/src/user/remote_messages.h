// The transport of the window system in shared mode: messages to windows of other processes go
// through the window server, and the ones it brings are turned into records of this process's
// queues, exactly like messages from another thread of the process.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "user_state.h"

namespace hu::user {

// Whether this process is linked to the window server (decided once, on first use).
bool LinkedToServer();

// The frame of a send to a window of another process; empty when the message may not leave
// this process (it points into our memory, or its copied bytes are too many).
std::optional<std::vector<uint8_t>> OutgoingSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t id);
// Posts to a window of another process; a message that may not leave is dropped.
BOOL PostRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Answers a send that came from another process.
void ReplyRemote(uint32_t sendId, LRESULT result);

// A window this process does not hold while linked: the server knows where it lives.
bool OtherProcessWindow(HWND hwnd);

// Operations on a window of another process, carried out by the process that owns it.
constexpr UINT kRemoteShowWindow = 0x03F0;
constexpr UINT kRemoteSetWindowPos = 0x03F1;
constexpr UINT kRemoteActivate = 0x03F2;

struct RemoteWindowPos {
  int32_t insertAfter, x, y, cx, cy;
  uint32_t flags;
};

}  // namespace hu::user
