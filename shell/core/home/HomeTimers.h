// The main window's timers: their ids and periods. Who starts each and what it does on expiry is
// CHomeDlg::OnTimer's.
#pragma once

#include <windows.h>

enum HomeTimer : UINT_PTR {
  TIMER_STATUS_POLL = 1,     // the status request, until the MCU's first status
  TIMER_CLOCK = 2,           // the bottom bar's clock and every screen's clock tick
  TIMER_HOME = 4,            // started on entering home; only stops itself
  TIMER_NAVI_SHOWN = 7,      // started when the navigation window is shown; only stops itself
  TIMER_NAVI_START = 11,     // the navigation program's window looked for again, or the program started again
  TIMER_PHONE_RESTART = 12,  // the phone program started again after its pause
  TIMER_MCU_PORT = 13,       // the MCU's port opened again until its line is there
  TIMER_BT_STATE = 30,       // the call state sent again until the MCU echoes it
  TIMER_LONG_PRESS = 40,     // a press held on an icon arms the drag
  TIMER_EDGE_NEXT = 50,      // a drag held at the right edge turns to the next page
  TIMER_EDGE_PREV = 60,      // a drag held at the left edge turns to the previous page
};

inline constexpr UINT TIMER_STATUS_POLL_MS = 100;
inline constexpr UINT TIMER_CLOCK_MS = 500;
inline constexpr UINT TIMER_HOME_MS = 100;
inline constexpr UINT TIMER_NAVI_SHOWN_MS = 500;
inline constexpr UINT TIMER_NAVI_START_MS = 3000;
inline constexpr UINT TIMER_BT_STATE_MS = 100;
inline constexpr UINT TIMER_LONG_PRESS_MS = 100;
inline constexpr UINT TIMER_EDGE_MS = 500;
