// The window taken away by the desktop (a window manager's kill, `xdotool windowclose`) rather
// than closed: the server ends as when its window is closed. The window's destruction is watched
// on a connection of its own (StructureNotify), so the set ends at once whether or not the screen
// draws; and a request to the window that was still on its way, which Xlib would answer by
// printing the error and ending the process with a failure, is let go.
#pragma once

#include <SDL.h>

namespace winserver {

// Watches the window when it lives on an X display; nothing on other desktops.
void EndWhenX11WindowIsLost(SDL_Window* window);
// Readable when the watch has news; -1 without a watch.
int X11WindowWatchFd();
// Takes the watch's news: a destroyed window ends the server.
void TakeX11WindowNews();
// Whether the desktop took the window away: then there is nothing of it left to draw into or to
// destroy, and asking to fails.
bool X11WindowLost();
void StopWatchingX11Window();

}  // namespace winserver
