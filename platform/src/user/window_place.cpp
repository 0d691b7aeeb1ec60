// Visibility, place and z-order of windows.
#include "hu/window_registry.h"
#include "message_queue.h"
#include "remote_messages.h"
#include "win/errors.h"

#include <algorithm>

using namespace hu::user;

namespace {

// Any other showing command, such as SW_SHOWNOACTIVATE, makes the window visible and leaves
// activation as it was.
bool ActivatesOnShow(int cmd) { return cmd == SW_SHOW || cmd == SW_SHOWNORMAL || cmd == SW_RESTORE; }

// A new surface of the new size keeps what was drawn where both overlap.
void ResizeSurfaceLocked(Window& w) {
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  // A window without a surface of its own stays without one, and an unchanged size keeps the
  // present pixels.
  if (!w.surface || (w.surface->width == width && w.surface->height == height)) return;
  auto fresh = NewWindowSurfaceLocked(w.hwnd, width, height);
  int rows = std::min(fresh->height, w.surface->height);
  int cols = std::min(fresh->width, w.surface->width);
  // Going from 100x80 to 60x120 copies 60 pixels of each of the first 80 rows.
  for (int y = 0; y < rows; ++y) std::copy_n(w.surface->Row(y), cols, fresh->Row(y));
  w.surface = std::move(fresh);
}

}  // namespace

// The record changes under the lock, but messages and activation wait until it is released: a
// handler may call back into these functions, which take the same lock. The result is the earlier
// visibility, not success.
BOOL ShowWindow(HWND hwnd, int cmd) {
  if (OtherProcessWindow(hwnd)) return static_cast<BOOL>(SendMessageW(hwnd, kRemoteShowWindow, cmd, 0));
  UserState& s = State();
  bool show = cmd != SW_HIDE;
  bool wasVisible;
  bool topLevel;
  {
    std::lock_guard<std::mutex> g(s.lock);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasVisible = (w->style & WS_VISIBLE) != 0;
    topLevel = w->IsTopLevel();
    // The last call during initialisation counts: SW_HIDE sets the mark and a later show clears
    // it.
    if (w->dialog && w->dialog->initialising) w->dialog->hiddenInInit = !show;
    if (show != wasVisible) {
      // Changed before WM_SHOWWINDOW goes out, so a handler that calls ShowWindow again finds it done.
      if (show) {
        w->style |= WS_VISIBLE;
        InvalidateLocked(*w, nullptr, true);
      } else {
        w->style &= ~WS_VISIBLE;
        // A hidden window must not go on holding the mouse capture.
        if (s.capture == hwnd) s.capture = nullptr;
      }
      PublishLocked(*w);
    }
  }
  if (show != wasVisible) SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // SW_SHOW on a window already visible does not activate it, while SW_RESTORE and SW_SHOWNORMAL
  // do so even then.
  if (topLevel && show && ActivatesOnShow(cmd) && (!wasVisible || cmd != SW_SHOW)) {
    ActivateWindow(hwnd, WA_ACTIVE, true);
  } else if (topLevel && !show && wasVisible) {
    ActivateOtherThan(hwnd);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  return (w && VisibleLocked(w)) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, so FALSE can mean either that it was
// enabled or that the handle is unknown; the last error tells the latter.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    std::lock_guard<std::mutex> g(State().lock);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Nothing to change, so no WM_ENABLE: a disabled window with enable FALSE compares true with
    // true and returns here. Any nonzero enable counts as TRUE.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
    if (!enable && State().capture == hwnd) State().capture = nullptr;
    PublishLocked(*w);
  }
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

// Works in a fixed order: place, size and visibility in the record, then the z-order in the
// registry, then WM_MOVE and WM_SIZE, then activation. Only the changes to the record hold the
// lock.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (OtherProcessWindow(hwnd)) {
    // The handle travels as a signed 32-bit number, so special values such as HWND_TOPMOST (-1)
    // keep their sign.
    RemoteWindowPos pos{static_cast<int32_t>(reinterpret_cast<intptr_t>(insertAfter)), x, y, cx, cy, flags};
    // pos can stay on this stack because SendMessageW returns only after the message is handled.
    COPYDATASTRUCT args{0, sizeof pos, &pos};
    return static_cast<BOOL>(SendMessageW(hwnd, kRemoteSetWindowPos, 0, reinterpret_cast<LPARAM>(&args)));
  }
  UserState& s = State();
  bool moved = false;
  bool sized = false;
  bool topLevel;
  bool shown = false;
  bool hidden = false;
  RECT rect;
  {
    std::lock_guard<std::mutex> g(s.lock);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    topLevel = w->IsTopLevel();
    rect = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      moved = rect.left != x || rect.top != y;
      // A move keeps the size: {10,20,110,70} moved to 30,40 becomes {30,40,130,90}.
      rect = RECT{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
      // A negative size counts as 0. With cx -5 and cy 50 the moved rectangle above ends as
      // {30,40,30,90}, and sized is true because the width was 100.
      cx = std::max(cx, 0);
      cy = std::max(cy, 0);
      sized = rect.right - rect.left != cx || rect.bottom - rect.top != cy;
      rect.right = rect.left + cx;
      rect.bottom = rect.top + cy;
    }
    w->rect = rect;
    // Must follow the assignment to w->rect, from which the new surface size is read.
    ResizeSurfaceLocked(*w);
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      shown = true;
    } else if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
      w->style &= ~WS_VISIBLE;
      hidden = true;
    }
    // A mere move needs no repaint, as the window's pixels stay as they are in its surface.
    if ((sized || shown) && !(flags & SWP_NOREDRAW)) InvalidateLocked(*w, nullptr, true);
    PublishLocked(*w);
  }
  if (topLevel && !(flags & SWP_NOZORDER)) {
    // Called with the lock released. The registry settles whether the window is now topmost, so
    // the style bit is read back from it, and the window is looked up again because it may have
    // gone meanwhile.
    PlaceInRegistry(hwnd, insertAfter);
    hu::TopLevelWindow t;
    if (hu::Registry().Get(hwnd, &t)) {
      std::lock_guard<std::mutex> g(s.lock);
      if (Window* w = FindLocked(hwnd))
        w->exStyle = t.topmost ? (w->exStyle | WS_EX_TOPMOST) : (w->exStyle & ~WS_EX_TOPMOST);
    }
  }
  // Sent only for real changes, with the values this call stored, even if a handler moves the
  // window again.
  if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  if (sized) SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
  // Visibility is asked afresh for activation, since a WM_MOVE or WM_SIZE handler may have hidden
  // or destroyed the window.
  if (topLevel && hidden) {
    ActivateOtherThan(hwnd);
  } else if (topLevel && !(flags & SWP_NOACTIVATE) && IsWindowVisible(hwnd)) {
    ActivateWindow(hwnd, WA_ACTIVE, false);
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // The null insertAfter equals HWND_TOP but has no effect under SWP_NOZORDER.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, a visible top-level window is activated as well as raised. The zeros are
// ignored under the two flags.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = ScreenRectLocked(w);
  return TRUE;
}

// The window's size, from its place on the screen.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  // A failure has already set the last error. A window at {30,40,130,90} gives {0,0,100,50}.
  if (!GetWindowRect(hwnd, rect)) return FALSE;
  *rect = RECT{0, 0, rect->right - rect->left, rect->bottom - rect->top};
  return TRUE;
}

namespace {

// The point moved by the window's place on the screen: sign 1 from client to screen, -1 back.
BOOL OffsetByWindow(HWND hwnd, LPPOINT point, int sign) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w || !point) return FALSE;
  // For a window at 30,40 the client point 5,5 becomes 35,45 on the screen, and sign -1 takes it
  // back.
  RECT r = ScreenRectLocked(w);
  point->x += sign * r.left;
  point->y += sign * r.top;
  return TRUE;
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, LPPOINT point) { return OffsetByWindow(hwnd, point, 1); }

BOOL ScreenToClient(HWND hwnd, LPPOINT point) { return OffsetByWindow(hwnd, point, -1); }
