#include "x11_window_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

namespace winserver {
namespace {

// Xlib calls its error handler with nothing of ours: the watched window is the process's one.
Window g_window = 0;
::Display* g_watch = nullptr;  // the connection that hears of the window's end
bool g_lost = false;
XErrorHandler g_otherErrors = nullptr;

void Lost() {
  if (g_lost) return;
  g_lost = true;
  // The close button's way out: the server ends on SIGTERM through its signal descriptor.
  kill(getpid(), SIGTERM);
}

int OnXError(::Display* display, XErrorEvent* error) {
  // Once the window is gone, the requests still queued for it, and its own end, fail as well.
  if (g_lost) return 0;
  if (error->resourceid == g_window) {
    Lost();
    return 0;
  }
  return g_otherErrors ? g_otherErrors(display, error) : 0;
}

}  // namespace

void EndWhenX11WindowIsLost(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_window = info.info.x11.window;
  g_otherErrors = XSetErrorHandler(OnXError);
  // Only its destruction ends the set: a window that is unmapped (minimised) is still there.
  g_watch = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!g_watch) return;
  XSelectInput(g_watch, g_window, StructureNotifyMask);
  XFlush(g_watch);
}

int X11WindowWatchFd() { return g_watch ? ConnectionNumber(g_watch) : -1; }

void TakeX11WindowNews() {
  if (!g_watch) return;
  while (XPending(g_watch) > 0) {
    XEvent event;
    XNextEvent(g_watch, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == g_window) Lost();
  }
}

bool X11WindowLost() { return g_lost; }

void StopWatchingX11Window() {
  if (g_watch) XCloseDisplay(g_watch);
  g_watch = nullptr;
}

}  // namespace winserver
