// One active window for the whole device (the foreground window) and the focus.
#include "hu/window_registry.h"
#include "remote_messages.h"
#include "user_state.h"
#include "win/errors.h"
#include "win/ids.h"

namespace hu::user {
namespace {

// Maps any window to the root above it, or null for an unknown handle. The lock ends with the
// call, so ActivateWindow can send messages afterwards.
HWND RootOf(HWND hwnd) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = RootLocked(FindLocked(hwnd));
  return w ? w->hwnd : nullptr;
}

// The caller holds the user lock. Hidden, disabled, child and dying windows are all refused.
bool ActivatableLocked(HWND hwnd) {
  Window* w = FindLocked(hwnd);
  return w && w->IsTopLevel() && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Activation of a window of another process is carried out by its own process.
void ActivateIn(HWND hwnd) {
  if (OtherProcessWindow(hwnd)) {
    SendMessageW(hwnd, kRemoteActivate, 0, 0);
  } else {
    ActivateWindow(hwnd, WA_ACTIVE, true);
  }
}

}  // namespace

void ActivateWindow(HWND hwnd, WORD state, bool raise) {
  hwnd = RootOf(hwnd);
  // Done before the early return below, so a window that is already active still comes to the top.
  if (hwnd && raise) PlaceInRegistry(hwnd, HWND_TOP);
  // The registry changes before either message goes out, so a handler asking for the active window
  // already sees the new one.
  HWND old = hu::Registry().SetActive(hwnd);
  if (old == hwnd) return;
  if (old) SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  // A window may take the activation back inside its WM_ACTIVATE; then this activation is over,
  // and nothing is sent on its behalf.
  if (!hwnd || hu::Registry().Active() != hwnd) return;
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(state, 0), reinterpret_cast<LPARAM>(old));
}

void ActivateOtherThan(HWND leaving) {
  // A window that is not active has no activation to hand on.
  if (hu::Registry().Active() != leaving) return;
  HWND next = nullptr;
  {
    // The owner comes first, as when a dialog closes. The scope drops the lock before
    // ActivateWindow, whose RootOf takes it again.
    std::lock_guard<std::mutex> g(State().lock);
    Window* w = FindLocked(leaving);
    if (w && w->owner && ActivatableLocked(w->owner)) next = w->owner;
  }
  if (!next) {
    for (HWND h : hu::Registry().HandlesTopFirst()) {
      if (h == leaving) continue;
      std::lock_guard<std::mutex> g(State().lock);
      if (ActivatableLocked(h)) {
        next = h;
        break;
      }
    }
  }
  // With no candidate next is null: the activation is cleared and only the old window is told. The
  // stacking order is left alone.
  ActivateWindow(next, WA_ACTIVE, false);
}

}  // namespace hu::user

using namespace hu::user;

HWND SetActiveWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old = hu::Registry().Active();
  ActivateIn(hwnd);
  return old;
}

HWND GetActiveWindow() {
  HWND active = hu::Registry().Active();
  // The activation is device-wide, so a window of another thread is reported as null here.
  return (active && GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId()) ? active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ActivateIn(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() { return hu::Registry().Active(); }

HWND SetFocus(HWND hwnd) {
  UserState& s = State();
  HWND old;
  {
    std::lock_guard<std::mutex> g(s.lock);
    // Null passes this check and clears the focus.
    if (hwnd && !FindLocked(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    old = s.focus;
    if (old == hwnd) return old;
    s.focus = hwnd;
  }
  // Sent after the lock is released, because window procedures take it themselves, as
  // DefWindowProcW does for WM_SETTEXT.
  if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  Window* w = FindLocked(s.focus);
  return (w && w->threadId == GetCurrentThreadId()) ? s.focus : nullptr;
}
