/*
 * Looks up the shell's windows and hides them behind a full-screen window. FindShellWindows must
 * run first, since SetFullScreen skips handles that are still NULL.
 */
#include "shell_windows.h"

#include <initializer_list>

HWND g_hSipWnd = nullptr;
HWND g_hTaskBar = nullptr;
HWND g_hSipButton = nullptr;

void FindShellWindows() {
  g_hSipWnd = FindWindowW(u"SipWndClass", nullptr);
  g_hTaskBar = FindWindowW(u"HHTaskBar", nullptr);
  g_hSipButton = FindWindowW(u"MS_SIPBUTTON", nullptr);
}

void SetFullScreen(HWND hwnd, BOOL bFull) {
  if (!bFull) {
    if (g_hTaskBar) ShowWindow(g_hTaskBar, SW_SHOW);
    return;
  }
  for (HWND shellWindow : {g_hTaskBar, g_hSipWnd, g_hSipButton})
    if (shellWindow) ShowWindow(shellWindow, SW_HIDE);
  // A null second argument means HWND_TOP, so hwnd also comes to the front.
  SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), SWP_SHOWWINDOW);
}
