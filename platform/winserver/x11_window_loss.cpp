#include "x11_window_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

namespace winserver {
namespace {

// Xlib calls its error handler with nothing of ours: the watched window is the process's one.
Window g_window = 0;
bool g_lost = false;
XErrorHandler g_otherErrors = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  // Once the window is gone, the requests still queued for it, and its own end, fail as well.
  if (g_lost) return 0;
  if (error->resourceid == g_window) {
    g_lost = true;
    // The close button's way out: the server ends on SIGTERM through its signal descriptor.
    kill(getpid(), SIGTERM);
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
}

bool X11WindowLost() { return g_lost; }

}  // namespace winserver
