// The seam between the window system and GDI: the window system owns each window's surface
// and place on the screen; GDI draws into it and composes the screen from it.
#pragma once

#include <memory>
#include <vector>

#include "surface.h"
#include "win/types.h"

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
// The visible top-level windows, bottom of the z-order first, as the composition needs them.
std::vector<ScreenLayer> VisibleLayersBottomUp();

// Implemented by GDI: a device context drawing into a window's client area (clipped to it
// and, when clip is given, to that client rectangle), and its release, which reports the drawing.
HDC OpenWindowDC(HWND hwnd, const RECT* clip);
void CloseWindowDC(HDC hdc);

// Something was drawn into the window's surface: the screen shows it from the next refresh on.
// Linked, it costs the server one notice and no answer.
void WindowSurfaceDrawn(HWND hwnd);

}  // namespace hu
