// The window system's half of the seam with GDI: where each window draws and what the screen shows.
#include "hu/window_surface.h"

#include "hu/clock.h"
#include "hu/desktop_link.h"
#include "hu/screen.h"
#include "hu/shared_surface.h"
#include "hu/window_record.h"
#include "hu/window_registry.h"
#include "user_state.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace hu {
namespace user {

std::shared_ptr<Surface> NewWindowSurfaceLocked(HWND hwnd, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (!desk::Linked()) return std::make_shared<Surface>(width, height);
  // The server maps the same pixels and composes them; the file goes along with the frame.
  auto surface = std::make_shared<Surface>(width, height, PixelAllocator::Shared());
  const desk::AttachSurface attach{desk::FromHwnd(hwnd), width, height};
  if (int fd = SharedPixelsFd(*surface); fd >= 0) {
    desk::Notify(attach, fd);
  } else {
    // A window of no width or height has no pixels and so no file; an empty one tells the server
    // that the window's old pixels are gone (a frame without its file would cost the link).
    int empty = memfd_create("hu-surface", MFD_CLOEXEC);
    desk::Notify(attach, empty);
    if (empty >= 0) ::close(empty);
  }
  return surface;
}

}  // namespace user

void WindowSurfaceDrawn(HWND hwnd) {
  const bool linked = desk::Linked();
  const uint64_t refresh = linked ? screen::NextRefreshMs(clock::NowMs()) : 0;
  HWND root;
  {
    std::lock_guard<std::mutex> g(user::State().lock);
    user::Window* w = user::RootLocked(user::FindLocked(hwnd));
    // Drawing into a hidden window does not put it on the screen; its first paint once shown does.
    if (!w || !(w->style & WS_VISIBLE)) return;
    w->drawn = true;
    // The server composes at the refresh after its notice: a drawing before that refresh is in
    // that frame, so one notice a refresh is enough, however many DCs draw.
    if (!linked || w->toldRefreshMs == refresh) return;
    w->toldRefreshMs = refresh;
    root = w->hwnd;
  }
  desk::Notify(desk::SurfaceChanged{desk::FromHwnd(root)});
}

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
    if (!w || !w->surface || !w->drawn) continue;
    layers.push_back(ScreenLayer{it->hwnd, it->rect, w->surface});
  }
  return layers;
}

}  // namespace hu
