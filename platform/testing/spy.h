// Test helpers: spy windows that log what reaches them (checked against expected sequences,
// message_sequence.h), and a fixture that puts the process on the manual clock and cleans up its
// windows (the UI threads of these tests leave the clock to it:
// UiThread::Clock::Untouched, ui_thread.h).
#pragma once

#include <windows.h>
#include "hu/clock.h"
#include "platform/testing/message_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace spy {

// One log shared by all spies of a test, so the order across windows and threads shows.
class Log {
public:
  void Add(Event e) {
    std::lock_guard<std::mutex> g(lock_);
    events_.push_back(std::move(e));
  }
  // "window:message/wParam" for the messages of interest, in order ("w:WM_USER+1/0").
  std::vector<std::string> Of(std::initializer_list<UINT> messages) const {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<std::string> out;
    for (const Event& e : events_)
      for (UINT m : messages)
        if (e.message == m) out.push_back(e.window + ":" + MessageName(m) + "/" + std::to_string(e.wParam));
    return out;
  }
  // Whether the log holds the sequence (message_sequence.h: CheckSequence).
  ::testing::AssertionResult Follows(const Sequence& expected) const {
    std::lock_guard<std::mutex> g(lock_);
    return CheckSequence(expected, events_);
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
