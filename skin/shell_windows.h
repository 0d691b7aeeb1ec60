// Full-screen screens: the system's taskbar and input-panel windows are hidden while the
// program's screens cover the display.
#pragma once

#include <windows.h>

extern HWND g_hSipWnd;     // "SipWndClass", the input panel
extern HWND g_hTaskBar;    // "HHTaskBar", the taskbar
extern HWND g_hSipButton;  // "MS_SIPBUTTON", the input-panel button

// Looks the three windows up by class; a window that does not exist is kept as NULL.
void FindShellWindows();
// bFull: hides the taskbar and the input panel, then puts hwnd over the whole screen and shows
// it. Otherwise shows the taskbar again and leaves hwnd alone.
void SetFullScreen(HWND hwnd, BOOL bFull);
