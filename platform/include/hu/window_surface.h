// The seam between the window system and GDI: the window system owns each window's surface
// and place on the screen; GDI draws into it and composes the screen from it.
#pragma once

#include "surface.h"
#include "win/types.h"

#include <memory>
#include <vector>

namespace hu {

// The surface of a window (its whole window rectangle); null for a handle that is not a window.
// Child windows share their top-level window's surface.
std::shared_ptr<Surface> WindowSurface(HWND hwnd);
// Where the window's client area starts inside that surface.
POINT ClientOriginInSurface(HWND hwnd);

struct ScreenLayer {
  HWND hwnd;
  RECT rect;  // screen coordinates of the top-level window
  std::shared_ptr<const Surface> surface;
};
// The visible top-level windows, bottom of the z-order first, as the composition needs them;
// a window that has not been painted or drawn into yet is left out, so what was under it stays.
std::vector<ScreenLayer> VisibleLayersBottomUp();

// Implemented by GDI: a device context drawing into a window's client area (clipped to it
// and, when clip is given, to that client rectangle), whose drawing is reported as it is made
// (WindowSurfaceDrawn), and its release.
HDC OpenWindowDC(HWND hwnd, const RECT* clip);
void CloseWindowDC(HDC hdc);

// Something was drawn into the window's surface, or the window was painted: the screen shows it
// from the next refresh on, and shows the window from its first drawing on. Linked, the server
// hears of it with one notice without an answer, at most once a display refresh.
void WindowSurfaceDrawn(HWND hwnd);

}  // namespace hu
