// Invalid regions and WM_PAINT. The region is kept as one bounding rectangle: a paint handler
// redraws at most a little more than it must, never less.
#include "hu/window_surface.h"
#include "user_state.h"
#include "win/errors.h"
#include "win/gdi.h"

#include <algorithm>

namespace hu::user {
namespace {

// Right and bottom are exclusive, so a zero-width or inverted rectangle counts as empty.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT ClientLocked(const Window& w) { return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}; }

// Inputs that do not meet give an inverted rectangle, which Empty catches: {0,0,10,10} with
// {20,0,30,10} gives {20,0,10,10}.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool Covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

// The caller holds the user lock. A null rect means the whole client area; anything outside that
// area is clipped off, and if nothing is left the window stays as it was.
void InvalidateLocked(Window& w, const RECT* rect, bool erase) {
  RECT r = rect ? Intersect(*rect, ClientLocked(w)) : ClientLocked(w);
  if (Empty(r)) return;
  if (w.hasUpdate) {
    // Grows the box around both: {0,0,10,10} and {50,50,60,60} become {0,0,60,60}, including the
    // untouched area between them.
    w.update = RECT{std::min(w.update.left, r.left), std::min(w.update.top, r.top), std::max(w.update.right, r.right),
                    std::max(w.update.bottom, r.bottom)};
  } else {
    w.update = r;
    w.hasUpdate = true;
    // Queued only when hasUpdate turns true, so repeated invalidations do not add the window
    // again.
    w.queue->needPaint.push_back(w.hwnd);
  }
  // Once asked for, an erase stays pending even if later invalidations do not want one.
  w.eraseUpdate = w.eraseUpdate || erase;
  WakeLocked(*w.queue);
}

void PaintUncoveredLocked(HWND hwnd, const RECT& rect) {
  Window* w = FindLocked(hwnd);
  if (w && w->IsTopLevel() && (w->style & WS_VISIBLE)) InvalidateLocked(*w, &rect, true);
}

void PaintUncoveredLocked(const UncoveredParts& parts) {
  for (const UncoveredPart& part : parts) PaintUncoveredLocked(part.hwnd, part.rect);
}

void ValidateLocked(Window& w, const RECT* rect) {
  // One rectangle cannot have a hole, so validating only part of the update leaves all of it
  // pending.
  if (!w.hasUpdate || (rect && !Covers(*rect, w.update))) return;
  w.hasUpdate = false;
  w.eraseUpdate = false;
  w.update = RECT{};
  std::erase(w.queue->needPaint, w.hwnd);
}

}  // namespace hu::user

using namespace hu::user;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  InvalidateLocked(*w, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ValidateLocked(*w, rect);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  {
    std::lock_guard<std::mutex> g(State().lock);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // A hidden window keeps its update region for later.
    if (!w->hasUpdate || !(w->style & WS_VISIBLE)) return TRUE;
  }
  // Sent after the lock is released: a handler that calls BeginPaint takes the same non-recursive
  // mutex.
  SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  bool sendErase;
  {
    std::lock_guard<std::mutex> g(State().lock);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (rect) *rect = w->hasUpdate ? w->update : RECT{};
    if (!w->hasUpdate) return FALSE;
    sendErase = erase && w->eraseUpdate;
    // Cleared before the send, so a following BeginPaint does not erase a second time unless a new
    // invalidation asks for it.
    if (sendErase) w->eraseUpdate = false;
  }
  if (sendErase) {
    HDC dc = GetDC(hwnd);
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  *ps = PAINTSTRUCT{};
  bool erase;
  {
    std::lock_guard<std::mutex> g(State().lock);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // Both values are copied out first, because validating resets them.
    ps->rcPaint = w->hasUpdate ? w->update : RECT{};
    erase = w->eraseUpdate;
    // Validated here, so a handler that paints nothing does not get WM_PAINT again.
    ValidateLocked(*w, nullptr);
  }
  ps->hdc = hu::OpenWindowDC(hwnd, &ps->rcPaint);
  // fErase tells the painter to erase the background itself: true only if an erase was pending and
  // the handler returned 0. With none pending, no message is sent.
  ps->fErase = erase && !SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0);
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) hu::CloseWindowDC(ps->hdc);
  // A paint puts the window on the screen, even one that drew nothing.
  hu::WindowSurfaceDrawn(hwnd);
  return TRUE;
}
