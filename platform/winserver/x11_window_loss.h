// The window taken away by the desktop (a window manager's kill, `xdotool windowclose`) rather
// than closed: Xlib's answer to the next request on it is to print the error and end the process
// with a failure. The server ends instead as when its window is closed.
#pragma once

#include <SDL.h>

namespace winserver {

// Watches the window when it lives on an X display; nothing on other desktops.
void EndWhenX11WindowIsLost(SDL_Window* window);
// Whether the desktop took the window away: then there is nothing of it left to destroy, and
// asking to fails.
bool X11WindowLost();

}  // namespace winserver
