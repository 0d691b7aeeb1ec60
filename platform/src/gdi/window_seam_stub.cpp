// Temporary: the window system's side of the surface seam, until it lands. No window exists.
#include "hu/window_surface.h"

namespace hu {
std::shared_ptr<Surface> WindowSurface(HWND) { return nullptr; }
POINT ClientOriginInSurface(HWND) { return {0, 0}; }
std::vector<ScreenLayer> VisibleLayersBottomUp() { return {}; }
}  // namespace hu

BOOL GetClientRect(HWND, LPRECT) { return FALSE; }
