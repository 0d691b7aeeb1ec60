// Window classes. Class atoms are not handed out as names: the programs register and look up
// classes by name only.
#include "window_class.h"

#include "hu/ascii_case.h"
#include "win/errors.h"

#include <algorithm>

namespace hu::user {
namespace {

// The caller's name is copied into the record first and the copied struct is then pointed at that
// copy, so nothing in the record depends on the caller's string once this returns. The menu name
// is dropped rather than kept as a pointer into the caller's memory.
std::shared_ptr<const WindowClass> MakeClass(const WNDCLASSW& wc, bool system) {
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc.lpszClassName;
  cls->wc = wc;
  cls->wc.lpszClassName = cls->name.c_str();
  cls->wc.lpszMenuName = nullptr;
  cls->system = system;
  return cls;
}

void EnsureSystemClassesLocked() {
  auto& classes = State().classes;
  // A system class at the front marks the work as done. That holds because registration appends at
  // the back and UnregisterClassW refuses system classes.
  if (!classes.empty() && classes.front()->system) return;
  WNDCLASSW dialog{};
  dialog.lpfnWndProc = DefDlgProcW;
  dialog.cbWndExtra = DLGWINDOWEXTRA;
  dialog.lpszClassName = WC_DIALOG;
  classes.insert(classes.begin(), MakeClass(dialog, true));
}

}  // namespace

std::shared_ptr<const WindowClass> FindClassLocked(LPCWSTR name) {
  EnsureSystemClassesLocked();
  // Null and integer atoms must be turned away before the loop, which reads the name as a string.
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (const auto& cls : State().classes)
    if (hu::EqualIgnoringAsciiCase(cls->name, std::u16string_view(name))) return cls;
  return nullptr;
}

}  // namespace hu::user

using namespace hu::user;

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName || wc->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  // The lookup and the append share one hold of the lock, so two threads cannot both register a
  // name. Since letter case is ignored, "DIALOG" collides with the system class "Dialog".
  if (FindClassLocked(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  s.classes.push_back(MakeClass(*wc, false));
  // With the system class in the list, the first class a program registers makes the size 2 and
  // returns 0xC002.
  return static_cast<ATOM>(0xC000 + s.classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  auto cls = FindClassLocked(className);
  if (!cls || cls->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Windows share the class record itself, so comparing pointers is enough to find one that still
  // uses it.
  for (auto& [h, w] : s.windows)
    if (w->cls == cls) {
      SetLastError(ERROR_ACCESS_DENIED);  // windows of the class still exist
      return FALSE;
    }
  std::erase(s.classes, cls);
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, LPWNDCLASSW wc) {
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  auto cls = FindClassLocked(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (wc) *wc = cls->wc;  // the name pointer stays valid while the class is registered
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR name, int maxCount) {
  UserState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  Window* w = FindLocked(hwnd);
  if (!w || !name || maxCount <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // One place is kept for the terminator: "Dialog" with maxCount 4 copies "Dia", ends it with a
  // zero and returns 3.
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), maxCount - 1);
  std::copy_n(w->cls->name.begin(), n, name);
  name[n] = 0;
  return n;
}
