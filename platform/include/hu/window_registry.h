// The registry of the device's top-level windows: the truth that every process shares
// (z-order with its topmost band, visibility, owner, enabled state, activation, rectangles,
// class and title) and the registered message numbers.
//
// In embedded mode one object in the process holds it. In shared mode the same interface is
// answered by the window server over its socket; the window procedures, the per-thread queues
// and messages that carry pointers stay in each process (see docs/windows.md).
#pragma once

#include "win/types.h"

#include <string>
#include <vector>

namespace hu {

struct TopLevelWindow {
  HWND hwnd = nullptr;
  DWORD processId = 0;
  DWORD threadId = 0;
  HWND owner = nullptr;
  std::u16string className;
  std::u16string title;
  RECT rect{};
  bool visible = false;
  bool enabled = true;
  bool topmost = false;
};

// A part of a top-level window that other windows covered before a change of the registry (a
// window hidden, removed, moved, resized or sent lower; this one raised) and do not now, in the
// window's own coordinates: its program paints it (with erase), as the device's window system
// has uncovered windows paint.
struct UncoveredPart {
  HWND hwnd = nullptr;
  DWORD processId = 0;
  RECT rect{};
};
using UncoveredParts = std::vector<UncoveredPart>;

// A window's place in z-order: its handle, its process and its band, as a broadcast needs them.
struct WindowPlace {
  HWND hwnd = nullptr;
  DWORD processId = 0;
  bool topmost = false;
};

class WindowRegistry {
public:
  virtual ~WindowRegistry() = default;

  // A handle that no window of the device has had; used for child windows too. A top-level
  // window's handle counts against the windows its program may hold (docs/winserver.md) until
  // it is removed: null when the program holds as many as the window server allows.
  virtual HWND NewHandle(bool topLevel) = 0;
  // A new window goes on top of its band (the topmost band when window.topmost is set).
  virtual void Add(const TopLevelWindow& window) = 0;
  // Remove, Update and Place add what their change uncovered to *uncovered (when given), one
  // bounding rectangle a window, where the registry holds the windows itself (embedded, and in
  // the window server, which tells each program of its own parts). A program linked to the server
  // hears of its parts from the server instead, whoever made the change.
  virtual void Remove(HWND hwnd, UncoveredParts* uncovered) = 0;
  // Every attribute but the z-order.
  virtual void Update(const TopLevelWindow& window, UncoveredParts* uncovered) = 0;
  virtual bool Get(HWND hwnd, TopLevelWindow* out) const = 0;
  // insertAfter is HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or the window to go
  // just below. Windows owned by the placed one are kept directly above it.
  virtual void Place(HWND hwnd, HWND insertAfter, UncoveredParts* uncovered) = 0;
  virtual std::vector<HWND> HandlesTopFirst() const = 0;
  virtual std::vector<TopLevelWindow> WindowsTopFirst() const = 0;
  virtual std::vector<WindowPlace> PlacesTopFirst() const = 0;
  // This process's own windows in the same order, known without asking anyone.
  virtual std::vector<HWND> OwnHandlesTopFirst() const = 0;
  // The topmost visible, enabled window whose rectangle holds the point.
  virtual HWND WindowAt(POINT point) const = 0;

  // The one active (foreground) window of the device.
  virtual HWND Active() const = 0;
  // Returns the previously active window.
  virtual HWND SetActive(HWND hwnd) = 0;

  // 0xC000..0xFFFF; names compare without letter case. 0 when the range is used up.
  virtual UINT RegisterMessage(const std::u16string& name) = 0;
};

WindowRegistry& Registry();

}  // namespace hu
