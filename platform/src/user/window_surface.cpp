// The window system's half of the seam with GDI: where each window draws and what the screen shows.
#include "hu/window_surface.h"

#include <algorithm>

#include "hu/desktop_link.h"
#include "hu/window_record.h"
#include "hu/shared_surface.h"
#include "hu/window_registry.h"
#include "user_state.h"

namespace hu {
namespace user {

std::shared_ptr<Surface> NewWindowSurfaceLocked(HWND hwnd, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A window without pixels (the hidden helper windows of 0 x 0) shows nothing: the server is not
  // told of it, as there is no file to pass along.
  if (!desk::Linked() || width == 0 || height == 0) return std::make_shared<Surface>(width, height);
  // The server maps the same pixels and composes them; the file goes along with the frame.
  auto surface = std::make_shared<Surface>(width, height, PixelAllocator::Shared());
  desk::Notify(desk::Frame(desk::AttachSurface{desk::FromHwnd(hwnd), width, height}, 0), SharedPixelsFd(*surface));
  return surface;
}

void SurfaceDrawn(HWND hwnd) {
  if (!desk::Linked()) return;
  HWND root;
  {
    std::lock_guard<std::mutex> g(State().lock);
    Window* w = RootLocked(FindLocked(hwnd));
    if (!w) return;
    root = w->hwnd;
  }
  desk::Notify(desk::Frame(desk::SurfaceChanged{desk::FromHwnd(root)}, 0));
}

}  // namespace user

std::shared_ptr<Surface> WindowSurface(HWND hwnd) {
  std::lock_guard<std::mutex> g(user::State().lock);
  user::Window* root = user::RootLocked(user::FindLocked(hwnd));
  return root ? root->surface : nullptr;
}

POINT ClientOriginInSurface(HWND hwnd) {
  std::lock_guard<std::mutex> g(user::State().lock);
  user::Window* w = user::FindLocked(hwnd);
  user::Window* root = user::RootLocked(w);
  if (!w || !root) return POINT{0, 0};
  RECT mine = user::ScreenRectLocked(w);
  return POINT{mine.left - root->rect.left, mine.top - root->rect.top};
}

std::vector<ScreenLayer> VisibleLayersBottomUp() {
  std::vector<TopLevelWindow> windows = Registry().WindowsTopFirst();
  std::vector<ScreenLayer> layers;
  std::lock_guard<std::mutex> g(user::State().lock);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!it->visible) continue;
    user::Window* w = user::FindLocked(it->hwnd);
    if (!w || !w->surface) continue;
    layers.push_back(ScreenLayer{it->hwnd, it->rect, w->surface});
  }
  return layers;
}

}  // namespace hu
