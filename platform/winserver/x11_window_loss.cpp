#include "x11_window_loss.h"

#include "desktop_refusal.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <signal.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace winserver {
namespace {

// Xlib calls its error handler with nothing of ours: the watched window is the process's one.
Window g_window = 0;  // the desktop's window under ours, once it is made
// Every desktop window that stood under ours: one that went while SDL made its next was ours too.
std::vector<Window> g_windows;
::Display* g_watch = nullptr;  // the connection that hears of the window's end
bool g_lost = false;
bool g_catching = false;
bool g_made = false;  // the window's number is final
XErrorHandler g_otherErrors = nullptr;
// The errors that came while the window was being made, before its number was known: whether
// they were about it is told once it is.
std::vector<std::pair<::Display*, XErrorEvent>> g_early;

void Lost() {
  if (g_lost) return;
  g_lost = true;
  // The close button's way out: the server ends on SIGTERM through its signal descriptor (held
  // back from the start, so a window lost while the display opens ends the server the same way).
  kill(getpid(), SIGTERM);
}

int OnXError(::Display* display, XErrorEvent* error) {
  // Once the window is gone, the requests still queued for it, and its own end, fail as well.
  if (g_lost) return 0;
  if (std::find(g_windows.begin(), g_windows.end(), error->resourceid) != g_windows.end()) {
    Lost();
    return 0;
  }
  if (!g_made) {
    g_early.emplace_back(display, *error);
    return 0;
  }
  return g_otherErrors ? g_otherErrors(display, error) : 0;
}

// The desktop's window under SDL's now: errors that waited are about it or about one before it.
// Once the making is over, a window missing meanwhile was one that SDL made on the way (its
// requests name no other), taken away; anything else goes where it went before. SDL's connection
// to the desktop; null on other desktops.
::Display* Note(SDL_Window* window, bool made) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  g_window = info.info.x11.window;
  g_windows.push_back(g_window);
  g_made = made;
  std::vector<std::pair<::Display*, XErrorEvent>> early = std::move(g_early);
  g_early.clear();
  const bool windowMissing = std::any_of(early.begin(), early.end(), [](const auto& held) {
    return held.second.error_code == BadWindow || held.second.error_code == BadDrawable;
  });
  if (made && windowMissing) Lost();
  for (auto& [display, error] : early) OnXError(display, &error);
  return info.info.x11.display;
}

bool Is(const XEvent& event, int type) {
  return event.type == type && (type == DestroyNotify ? event.xdestroywindow.window : event.xmap.window) == g_window;
}

}  // namespace

void CatchX11WindowErrors() {
  if (g_catching) return;
  g_catching = true;
  g_otherErrors = XSetErrorHandler(OnXError);
}

void NoteX11Window(SDL_Window* window) { Note(window, false); }

void WatchX11Window(SDL_Window* window) {
  ::Display* desktop = Note(window, true);
  if (!desktop || g_lost) return;
  // Only its destruction ends the set: a window that is unmapped (minimised) is still there.
  g_watch = ConnectDespiteRefusals([desktop] { return XOpenDisplay(DisplayString(desktop)); });
  if (!g_watch) return;
  XSelectInput(g_watch, g_window, StructureNotifyMask);
  // A window already gone answers with an error, which is its loss.
  XSync(g_watch, False);
}

void ShowWatchedWindow(SDL_Window* window) {
  if (!g_watch) {
    if (!g_lost) SDL_ShowWindow(window);
    return;
  }
  XMapRaised(g_watch, g_window);
  XSync(g_watch, False);
  // SDL hears of the showing from its own connection, as of a window shown by the desktop.
  while (!g_lost) {
    XEvent event;
    XNextEvent(g_watch, &event);
    if (Is(event, MapNotify)) break;
    if (Is(event, DestroyNotify)) Lost();
  }
}

int X11WindowWatchFd() { return g_watch ? ConnectionNumber(g_watch) : -1; }

void TakeX11WindowNews() {
  if (!g_watch) return;
  while (XPending(g_watch) > 0) {
    XEvent event;
    XNextEvent(g_watch, &event);
    if (Is(event, DestroyNotify)) Lost();
  }
}

bool X11WindowLost() { return g_lost; }

bool X11WindowLostByNow() {
  if (g_watch) {
    XSync(g_watch, False);
    TakeX11WindowNews();
  }
  return g_lost;
}

void StopWatchingX11Window() {
  if (g_watch) XCloseDisplay(g_watch);
  g_watch = nullptr;
}

}  // namespace winserver
