// Device contexts of windows and of the screen. A window DC draws straight into the window's
// surface at its client origin; whether that reaches the screen is the composition's business
// (a hidden window's surface is not composed). Drawing through a window DC, inside WM_PAINT or not,
// tells the window system once a refresh that the surface changed (Drawing), so what was drawn
// shows at the next refresh even while the DC is held; its release has nothing left to tell.
#include "device_context.h"
#include "hu/screen.h"
#include "hu/window_surface.h"
#include "win/user.h"

namespace hu {
namespace gdi {
namespace {

HDC OpenDC(std::shared_ptr<DeviceContext> dc) {
  ResetState(*dc);
  return AddDC(std::move(dc));
}

HDC ScreenDC() {
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DeviceContext::Kind::Screen;
  dc->surface = std::make_shared<Surface>(screen::Compose());
  dc->area = {0, 0, dc->surface->width, dc->surface->height};
  return OpenDC(std::move(dc));
}

// whole: the window rectangle (GetWindowDC); else the client area, narrowed to clip when given.
HDC WindowDC(HWND hwnd, bool whole, const RECT* clip) {
  auto surface = WindowSurface(hwnd);
  if (!surface) return nullptr;
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DeviceContext::Kind::Window;
  dc->hwnd = hwnd;
  dc->surface = surface;
  RECT bounds{0, 0, surface->width, surface->height};
  if (whole) {
    dc->area = bounds;
  } else {
    dc->origin = ClientOriginInSurface(hwnd);
    RECT client{};
    if (!GetClientRect(hwnd, &client)) return nullptr;
    RECT area = dc->ToTarget(client);
    if (clip) area = Intersect(area, dc->ToTarget(*clip));
    dc->area = Intersect(area, bounds);
  }
  return OpenDC(std::move(dc));
}

// False for a handle that is no window or screen DC.
bool CloseDC(HDC hdc) {
  auto dc = FindDC(hdc);
  if (!dc || dc->kind == DeviceContext::Kind::Memory) return false;
  RemoveDC(hdc);
  return true;
}

}  // namespace
}  // namespace gdi

HDC OpenWindowDC(HWND hwnd, const RECT* clip) { return gdi::WindowDC(hwnd, false, clip); }

void CloseWindowDC(HDC hdc) { gdi::CloseDC(hdc); }

}  // namespace hu

HDC GetDC(HWND hwnd) { return hwnd ? hu::OpenWindowDC(hwnd, nullptr) : hu::gdi::ScreenDC(); }

HDC GetWindowDC(HWND hwnd) { return hwnd ? hu::gdi::WindowDC(hwnd, true, nullptr) : hu::gdi::ScreenDC(); }

int ReleaseDC(HWND, HDC hdc) { return hu::gdi::CloseDC(hdc) ? 1 : 0; }
