// Routing touches to windows, and the capture.
#include "hu/input.h"

#include "hu/window_registry.h"
#include "message_queue.h"
#include "win/time.h"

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

// A press activates its window on the window's own thread before the press reaches it.
LRESULT ClickActivate(const SentMessage& rec) {
  ActivateWindow(rec.hwnd, WA_CLICKACTIVE, true);
  return 0;
}

void Route(UINT message, int x, int y) {
  POINT p{x, y};
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> g(State().lock);
    if (Window* captured = FindLocked(State().capture)) top = RootLocked(captured)->hwnd;
  }
  if (!top) top = hu::Registry().WindowAt(p);
  DeliverTouch(message, p, top, hu::Registry().Active());
}

}  // namespace

void DeliverTouch(UINT message, POINT p, HWND top, HWND active) {
  std::lock_guard<std::mutex> g(State().lock);
  State().cursor = p;
  if (message == WM_LBUTTONDOWN) g_buttonDown = true;
  if (message == WM_LBUTTONUP) g_buttonDown = false;
  Window* target = FindLocked(State().capture);
  Window* root = target ? RootLocked(target) : FindLocked(top);
  if (!root || !root->queue->alive) return;  // not ours (the finger moved off), or gone meanwhile
  if (!target) target = DeepestAtLocked(root, p);
  if (message == WM_LBUTTONDOWN && active != root->hwnd) {
    auto activate = std::make_shared<SentMessage>();
    activate->hwnd = root->hwnd;
    activate->action = ClickActivate;
    root->queue->sent.push_back(SentEntry{activate.get(), activate});
  }
  RECT r = ScreenRectLocked(target);
  WPARAM keys = (message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && g_buttonDown)) ? MK_LBUTTON : 0;
  const LPARAM at = MAKELPARAM(p.x - r.left, p.y - r.top);
  // As the device's input queue does, a move still waiting last for the window takes the newer
  // position: a finger faster than the window leaves one move behind, never a backlog.
  std::deque<MSG>& posted = target->queue->posted;
  if (message == WM_MOUSEMOVE && !posted.empty() && posted.back().message == WM_MOUSEMOVE &&
      posted.back().hwnd == target->hwnd && posted.back().wParam == keys) {
    posted.back().lParam = at;
    posted.back().time = GetTickCount();
    posted.back().pt = p;
    return;
  }
  PostLocked(*target->queue, target->hwnd, message, keys, at);
}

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
