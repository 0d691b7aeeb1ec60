// Routing touches to windows, and the capture.
#include "hu/input.h"

#include "hu/window_registry.h"
#include "message_queue.h"

namespace hu::user {
namespace {

bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The deepest visible, enabled child of w under the screen point; lock held.
Window* DeepestAtLocked(Window* w, POINT p) {
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* child = FindLocked(*it);
    if (child && (child->style & WS_VISIBLE) && !(child->style & WS_DISABLED) && Holds(ScreenRectLocked(child), p))
      return DeepestAtLocked(child, p);
  }
  return w;
}

bool g_buttonDown = false;  // guarded by the user lock

void Route(UINT message, int x, int y) {
  POINT p{x, y};
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> g(State().lock);
    State().cursor = p;
    if (message == WM_LBUTTONDOWN) g_buttonDown = true;
    if (message == WM_LBUTTONUP) g_buttonDown = false;
    if (Window* captured = FindLocked(State().capture)) top = RootLocked(captured)->hwnd;
  }
  if (!top) top = hu::Registry().WindowAt(p);
  if (!top) return;
  if (message == WM_LBUTTONDOWN && hu::Registry().Active() != top) ActivateWindow(top, WA_CLICKACTIVE, true);

  std::lock_guard<std::mutex> g(State().lock);
  Window* target = FindLocked(State().capture);
  if (!target) {
    Window* root = FindLocked(top);
    if (!root) return;  // gone while it was being activated
    target = DeepestAtLocked(root, p);
  }
  RECT r = ScreenRectLocked(target);
  WPARAM keys = (message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && g_buttonDown)) ? MK_LBUTTON : 0;
  PostLocked(*target->queue, target->hwnd, message, keys, MAKELPARAM(x - r.left, y - r.top));
}

}  // namespace
}  // namespace hu::user

namespace hu::input {

void Press(int x, int y) { user::Route(WM_LBUTTONDOWN, x, y); }
void Move(int x, int y) { user::Route(WM_MOUSEMOVE, x, y); }
void Release(int x, int y) { user::Route(WM_LBUTTONUP, x, y); }

}  // namespace hu::input

using namespace hu::user;

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    std::lock_guard<std::mutex> g(State().lock);
    if (!FindLocked(hwnd)) return nullptr;
    old = State().capture;
    State().capture = hwnd;
  }
  if (old && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    std::lock_guard<std::mutex> g(State().lock);
    old = State().capture;
    State().capture = nullptr;
  }
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().capture;
}
