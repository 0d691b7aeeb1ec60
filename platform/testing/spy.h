// Test helpers: spy windows that log what reaches them, and a fixture that puts the process on the
// manual clock and cleans up its windows (the UI threads of these tests leave the clock to it:
// UiThread::Clock::Untouched, ui_thread.h).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hu/clock.h"
#include <windows.h>

namespace spy {

struct Event {
  std::string window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A message by its name as the tests write it ("WM_SHOWWINDOW", "WM_USER+2"); else its number.
inline std::string MessageName(UINT m) {
  switch (m) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_PAINT: return "WM_PAINT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_TIMER: return "WM_TIMER";
    case WM_COPYDATA: return "WM_COPYDATA";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_INITDIALOG: return "WM_INITDIALOG";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
  }
  if (m >= WM_APP && m <= 0xBFFF) return "WM_APP+" + std::to_string(m - WM_APP);
  if (m >= WM_USER && m < WM_APP) return "WM_USER+" + std::to_string(m - WM_USER);
  return std::to_string(m);
}

// What an expected entry compares besides its window and message, and whether it may be missing.
enum Check : unsigned { kWParam = 1, kOptional = 2 };

// One entry of an expected message sequence, written as data: {"b", WM_USER + 2, kWParam, 0}.
struct Expected {
  std::string window;
  UINT message;
  unsigned check = 0;
  WPARAM wParam = 0;
};
using Sequence = std::vector<Expected>;

// One log shared by all spies of a test, so the order across windows and threads shows.
class Log {
public:
  void Add(Event e) {
    std::lock_guard<std::mutex> g(lock_);
    events_.push_back(std::move(e));
  }
  // "window:message" for the messages of interest, in order ("w:show", "w:WM_USER+1/0").
  std::vector<std::string> Of(std::initializer_list<UINT> messages) const {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<std::string> out;
    for (const Event& e : events_)
      for (UINT m : messages)
        if (e.message == m) out.push_back(e.window + ":" + Name(m, e.wParam));
    return out;
  }
  // The logged events of the sequence's messages, in order, entry by entry; an optional entry
  // that the next event does not match is passed over. Says both sequences, by name, when not.
  ::testing::AssertionResult Follows(const Sequence& expected) const {
    std::vector<Event> seen;
    {
      std::lock_guard<std::mutex> g(lock_);
      for (const Event& e : events_)
        for (const Expected& x : expected)
          if (e.message == x.message) {
            seen.push_back(e);
            break;
          }
    }
    size_t next = 0;
    for (const Expected& x : expected) {
      if (next < seen.size() && Fits(x, seen[next]))
        ++next;
      else if (!(x.check & kOptional))
        return Mismatch(expected, seen);
    }
    if (next < seen.size()) return Mismatch(expected, seen);
    return ::testing::AssertionSuccess();
  }
  std::vector<Event> Events(UINT message) const {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<Event> out;
    for (const Event& e : events_)
      if (e.message == message) out.push_back(e);
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(lock_);
    events_.clear();
  }

private:
  static bool Fits(const Expected& x, const Event& e) {
    return e.window == x.window && e.message == x.message && (!(x.check & kWParam) || e.wParam == x.wParam);
  }
  static ::testing::AssertionResult Mismatch(const Sequence& expected, const std::vector<Event>& seen) {
    std::string text = "expected:";
    for (const Expected& x : expected) {
      text += " " + x.window + ":" + MessageName(x.message);
      if (x.check & kWParam) text += "/" + std::to_string(x.wParam);
      if (x.check & kOptional) text += "?";
    }
    text += "\n  logged:";
    for (const Event& e : seen) text += " " + e.window + ":" + MessageName(e.message) + "/" + std::to_string(e.wParam);
    return ::testing::AssertionFailure() << text;
  }
  static std::string Name(UINT m, WPARAM w) {
    switch (m) {
      case WM_ACTIVATE:
        return LOWORD(w) == WA_INACTIVE ? "inactive" : LOWORD(w) == WA_ACTIVE ? "active" : "clickactive";
      case WM_SHOWWINDOW: return w ? "show" : "hide";
      case WM_PAINT: return "paint";
      case WM_ERASEBKGND: return "erase";
      case WM_TIMER: return "timer" + std::to_string(w);
      case WM_DESTROY: return "destroy";
      case WM_NCDESTROY: return "ncdestroy";
      case WM_INITDIALOG: return "initdialog";
      case WM_LBUTTONDOWN: return "down";
      case WM_LBUTTONUP: return "up";
      case WM_MOUSEMOVE: return "move";
    }
    return MessageName(m) + "/" + std::to_string(w);
  }
  mutable std::mutex lock_;
  std::vector<Event> events_;
};

// What a spy does with a message before logging; nullopt lets DefWindowProc handle it.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

struct Window {
  std::string name;
  Log* log;
  Handler handler;
  HWND hwnd = nullptr;
  // The window goes with its spy: destroyed on its own thread, else cut loose from the spy.
  ~Window() {
    if (!IsWindow(hwnd)) return;
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
      DestroyWindow(hwnd);
    else
      SetWindowLongW(hwnd, GWL_USERDATA, 0);
  }
};

inline LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_NCCREATE) {
    auto* created = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    created->hwnd = hwnd;
    SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* spy = reinterpret_cast<Window*>(GetWindowLongW(hwnd, GWL_USERDATA));
  if (spy) {
    spy->log->Add(Event{spy->name, msg, w, l});
    if (spy->handler)
      if (auto r = spy->handler(hwnd, msg, w, l)) return *r;
  }
  return DefWindowProcW(hwnd, msg, w, l);
}

inline void RegisterClassOnce() {
  static bool done = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"Spy";
    return RegisterClassW(&wc) != 0;
  }();
  (void)done;
}

// The spy object must outlive its window.
inline HWND Create(Window& spy, DWORD style = WS_POPUP | WS_VISIBLE, RECT r = {0, 0, 800, 480}, HWND owner = nullptr,
                   DWORD exStyle = 0) {
  RegisterClassOnce();
  std::u16string title(spy.name.begin(), spy.name.end());
  return CreateWindowExW(exStyle, u"Spy", title.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         owner, nullptr, nullptr, &spy);
}

// Manual clock, and no window of this thread left behind for the next test.
class Fixture : public ::testing::Test {
protected:
  void SetUp() override { hu::clock::UseManual(0); }
  void TearDown() override {
    std::vector<HWND> mine;
    EnumWindows(
        [](HWND h, LPARAM p) {
          if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId())
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&mine));
    for (HWND h : mine)
      if (IsWindow(h)) DestroyWindow(h);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    hu::clock::UseReal();
  }
  // Handles whatever is waiting on this thread, without blocking.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  Log log;
};

}  // namespace spy
