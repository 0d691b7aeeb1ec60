// The window system's half of the seam with GDI: where each window draws and what the screen shows.
#include "hu/window_surface.h"

#include <algorithm>

#include "hu/window_registry.h"
#include "user_state.h"

namespace hu {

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
