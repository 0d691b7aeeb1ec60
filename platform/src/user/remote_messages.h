// The window system between programs: messages to windows of another process go straight to it
// on the link the server introduced, and the ones that come in are turned into records of this
// process's queues, exactly like messages from another thread of the process.
#pragma once

#include "hu/desktop_link.h"
#include "user_state.h"

#include <cstdint>
#include <span>
#include <vector>

namespace hu::user {

// Whether this process is linked to the window server (decided once, on first use).
bool LinkedToServer();

// A window this process does not hold while linked: the server knows where it lives.
bool OtherProcessWindow(HWND hwnd);

// The windows a broadcast reaches, top of the z-order first, in runs of consecutive windows of
// one process. A message that never leaves this process reaches its own windows only, and the
// server is not asked.
struct BroadcastRun {
  DWORD processId = 0;
  bool local = false;  // windows of this process
  std::vector<HWND> windows;
};
std::vector<BroadcastRun> BroadcastRuns(UINT message);
// The runs of the other programs' windows only, in z-order (none for a message that never leaves
// this process): what a posted broadcast reaches after this process's own windows.
std::vector<BroadcastRun> OtherProgramRuns(UINT message);

// The frame that sends the message to the windows (of one other process), to be handled one
// after the other; false when the message may not leave this process (it points into our memory,
// or its copied text or bytes are too many).
bool OutgoingSend(std::vector<uint8_t>& frame, std::span<const HWND> windows, UINT message, WPARAM wParam,
                  LPARAM lParam, uint32_t id);
// WM_GETTEXT's answer from another process into the caller's buffer of outChars characters.
void CopyTextBack(const std::vector<uint8_t>& text, LPWSTR out, size_t outChars);
// Posts to windows of another process, in order; a message that may not leave is dropped (TRUE).
// FALSE with ERROR_INVALID_WINDOW_HANDLE when the window and its process are gone.
BOOL PostRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostRemoteRun(const BroadcastRun& run, UINT message, WPARAM wParam, LPARAM lParam);
// What goes to a hung program without a wait goes with a probe beside it: its answer in time, once
// the program owes nothing, shows that it keeps up again.
void ProbeIfHung(desk::Peer& peer, HWND hwnd);

// Operations on a window of another process, carried out by the process that owns it.
constexpr UINT kRemoteShowWindow = 0x03F0;
constexpr UINT kRemoteSetWindowPos = 0x03F1;
constexpr UINT kRemoteActivate = 0x03F2;

struct RemoteWindowPos {
  int32_t insertAfter, x, y, cx, cy;
  uint32_t flags;
};

}  // namespace hu::user
