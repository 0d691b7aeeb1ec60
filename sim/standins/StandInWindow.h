// The one full-screen window of a stand-in for a program outside the system, and its message
// loop. The window ends the program when it is closed (WM_CLOSE), as the real programs do.
#pragma once

#include <windows.h>

struct StandInLook {
  LPCWSTR className;
  LPCWSTR title;
  // Paints the client area; the caption is drawn over it.
  void (*paint)(HDC dc, const RECT& client);
  // WM_COMMAND with this identifier; NULL when the stand-in takes no requests.
  void (*command)(WORD id);
};

// A visible popup window at (0,0) 800 x 480; NULL when it could not be made.
HWND CreateStandInWindow(const StandInLook& look);
// Runs the message loop until the window has ended; the program's exit code.
int RunStandIn();
