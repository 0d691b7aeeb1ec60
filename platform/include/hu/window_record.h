// A top-level window of the registry as it travels in the protocol, and back.
#pragma once

#include "desktop_protocol.h"
#include "window_registry.h"

namespace hu::desk {

inline HWND ToHwnd(uint64_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }
inline uint64_t FromHwnd(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

inline TopLevelWindow FromRecord(const WindowRecord& r) {
  TopLevelWindow w;
  w.hwnd = ToHwnd(r.hwnd);
  w.processId = r.processId;
  w.threadId = r.threadId;
  w.owner = ToHwnd(r.owner);
  w.className = r.className;
  w.title = r.title;
  w.rect = RECT{r.left, r.top, r.right, r.bottom};
  w.visible = r.visible;
  w.enabled = r.enabled;
  w.topmost = r.topmost;
  return w;
}

inline WindowRecord ToRecord(const TopLevelWindow& w) {
  WindowRecord r;
  r.hwnd = FromHwnd(w.hwnd);
  r.processId = w.processId;
  r.threadId = w.threadId;
  r.owner = FromHwnd(w.owner);
  // What the protocol carries of a longer text: the other programs see its beginning.
  r.className = w.className.substr(0, kMaxText);
  r.title = w.title.substr(0, kMaxText);
  r.left = w.rect.left, r.top = w.rect.top, r.right = w.rect.right, r.bottom = w.rect.bottom;
  r.visible = w.visible, r.enabled = w.enabled, r.topmost = w.topmost;
  return r;
}

}  // namespace hu::desk
