// What a window holds: its longs, text, relatives and identity, and the lookups over the device's
// top-level windows.
#include "hu/ascii_case.h"
#include "hu/window_registry.h"
#include "user_state.h"
#include "win/errors.h"
#include "win/ids.h"

#include <algorithm>

using namespace hu::user;

namespace {

// Dialogs always have their three slots, whatever class they were made of.
bool ExtraInRange(const Window& w, int index) {
  // A slot is taken as 4 bytes wide and must fit whole: with 8 extra bytes, index 4 passes (4 + 4
  // = 8) and index 5 fails. The negative GWL_ indexes that a switch did not handle fail here too.
  int room = w.dialog ? std::max(w.cls->wc.cbWndExtra, DLGWINDOWEXTRA) : w.cls->wc.cbWndExtra;
  return index >= 0 && index + 4 <= room;
}

}  // namespace

LONG_PTR GetWindowLongW(HWND hwnd, int index) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // One index serves two relations: the owner for a top-level window, the parent for a child.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->IsTopLevel() ? w->owner : w->parent);
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return static_cast<LONG_PTR>(w->id);
  }
  if (!ExtraInRange(*w, index)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Looking up with find leaves the map unchanged, and a slot that was never set reads as 0.
  auto it = w->extra.find(index);
  return it == w->extra.end() ? 0 : it->second;
}

LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old;
  switch (index) {
    case GWL_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      // CallWindow reads the procedure afresh under the lock for each call, so the new one serves
      // from the next call on. A call already running stays in the old one, and the returned value
      // lets the new procedure chain to it.
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_HWNDPARENT:
      // A child's parent cannot be changed here: the break leads to the range check, which refuses
      // the negative index with ERROR_INVALID_PARAMETER.
      if (!w->IsTopLevel()) break;
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = reinterpret_cast<HWND>(value);
      PublishLocked(*w);
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      w->style = static_cast<DWORD>(value);
      // The registry keeps its own visible and enabled flags, taken from the style, so they would
      // go stale without this. For a child window the call returns at once.
      PublishLocked(*w);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      // The topmost band changes only through SetWindowPos.
      w->exStyle = (static_cast<DWORD>(value) & ~WS_EX_TOPMOST) | (w->exStyle & WS_EX_TOPMOST);
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWL_ID:
      old = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(value);
      return old;
  }
  if (!ExtraInRange(*w, index)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The first access creates the slot as 0, so the first set returns 0 as the old value.
  old = w->extra[index];
  w->extra[index] = value;
  return old;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  // Checked apart from the send, so that a dead handle sets an error code while a window that
  // refuses the text just gives FALSE.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  // Emptied before the send, so the caller has a valid empty string even if the window is gone or
  // its procedure writes nothing.
  text[0] = 0;
  return static_cast<int>(
      SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd) { return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

HWND GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  return w->IsTopLevel() ? w->owner : w->parent;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  // A child's siblings are copied under the lock. For a top-level window the list stays empty,
  // which sends the lookup to the registry's z-order after the lock is released, as the registry
  // may have to ask the server.
  std::vector<HWND> siblings;
  {
    std::lock_guard<std::mutex> g(State().lock);
    Window* w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (cmd == GW_OWNER) return w->IsTopLevel() ? w->owner : nullptr;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (!w->IsTopLevel()) {
      Window* parent = FindLocked(w->parent);
      siblings = parent->children;
    }
  }
  if (siblings.empty()) siblings = hu::Registry().HandlesTopFirst();
  // The window can vanish between the locked lookup and this search. It is then not found, and
  // both next and previous give null.
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.begin() || it == siblings.end()) ? nullptr : *(it - 1);
  }
  return nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  while (w && !w->IsTopLevel()) {
    // The parent is compared before stepping up, so a top-level parent still matches although the
    // loop ends on reaching it. Owners are not followed, and a window does not count as its own
    // child.
    if (w->parent == parent) return TRUE;
    w = FindLocked(w->parent);
  }
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(dialog);
  if (!w) return nullptr;
  // Looks at direct children, not at deeper descendants. If two share an id, the one earlier in
  // the list wins.
  for (HWND c : w->children)
    if (Window* child = FindLocked(c); child && static_cast<int>(child->id) == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  return (w && !w->IsTopLevel()) ? static_cast<int>(w->id) : 0;
}

// The screen itself; it has no window record and receives no messages.
HWND GetDesktopWindow() { return reinterpret_cast<HWND>(0x10010); }

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  // The user lock is not held here, so the callback can itself create, destroy or query windows
  // without deadlocking on it.
  for (HWND h : hu::Registry().HandlesTopFirst()) {
    if (!hu::Registry().Get(h, nullptr)) continue;  // destroyed by an earlier callback
    if (!proc(h, param)) break;
  }
  return TRUE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  // The walk goes from the top down and the first match wins, hidden windows included. A null
  // class name or title matches everything, so passing null for both gives the topmost window.
  for (const hu::TopLevelWindow& w : hu::Registry().WindowsTopFirst()) {
    if (className && !IS_INTRESOURCE(className) &&
        !hu::EqualIgnoringAsciiCase(w.className, std::u16string_view(className)))
      continue;
    if (windowName && !hu::EqualIgnoringAsciiCase(w.title, std::u16string_view(windowName))) continue;
    return w.hwnd;
  }
  return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  hu::TopLevelWindow t;
  // The registry is asked first, before the user lock is taken, because it also knows the
  // top-level windows of other programs. Child windows are not in it and are found in this
  // process's own table below, which is why their process id is the current one.
  if (hu::Registry().Get(hwnd, &t)) {
    if (processId) *processId = t.processId;
    return t.threadId;
  }
  std::lock_guard<std::mutex> g(State().lock);
  Window* w = FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return hu::Registry().RegisterMessage(name);
}

int GetSystemMetrics(int index) {
  // The screen size is fixed at 800 by 480; an index not listed here gives 0 without setting an
  // error.
  switch (index) {
    case SM_CXSCREEN: return kScreenWidth;
    case SM_CYSCREEN: return kScreenHeight;
  }
  return 0;
}
