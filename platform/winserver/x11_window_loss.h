// The window taken away by the desktop (a window manager's kill, `xdotool windowclose`) rather
// than closed: the server ends as when its window is closed, at whatever moment it goes, from
// its making on. The window's destruction is watched on a connection of its own
// (StructureNotify), so the set ends at once whether or not the screen draws; and a request to
// the window that was still on its way, which Xlib would answer by printing the error and ending
// the process with a failure, is let go.
#pragma once

#include <SDL.h>

namespace winserver {

// Before the window is made: from then on an X error about the window is its loss.
void CatchX11WindowErrors();
// Once SDL made the window: the desktop's window it stands on is ours. Making a renderer may
// make that anew, and while the making goes on, errors wait until the window's number is known.
void NoteX11Window(SDL_Window* window);
// Once the window and its renderer stand, hidden: the making is over, and the window's end is
// watched from now on. Nothing on other desktops.
void WatchX11Window(SDL_Window* window);
// Shows the window and returns once it shows or is gone: shown by the watch's connection, whose
// wait ends either way, where SDL's own showing would wait without end for a window that went
// before it showed. Other desktops show it as SDL does.
void ShowWatchedWindow(SDL_Window* window);
// Readable when the watch has news; -1 without a watch.
int X11WindowWatchFd();
// Takes the watch's news: a destroyed window ends the server.
void TakeX11WindowNews();
// Whether the desktop took the window away: then there is nothing of it left to draw into or to
// destroy, and asking to fails.
bool X11WindowLost();
// The same once the desktop has told all it did so far: for a step that failed, whether the
// window's loss was why.
bool X11WindowLostByNow();
void StopWatchingX11Window();

}  // namespace winserver
