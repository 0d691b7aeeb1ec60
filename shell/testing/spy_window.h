// A top-level window that notes the messages the shell sends to every window, as a window of
// another screen or program would see them.
#pragma once

#include <windows.h>
#include "hu/clock.h"
#include "platform/testing/wait_for.h"
#include "skin/screen_state.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

namespace shell_test {

// One message as the spy saw it.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  uint64_t atMs;    // the clock when it arrived
  BOOL bBacksight;  // g_bBacksight when it arrived
};

struct Note {
  UINT message;
  WPARAM wParam;
  bool operator==(const Note&) const = default;
};

class Spy {
public:
  using Note = shell_test::Note;

  // Every number of the shell's notifications, the MCU's and the commands to the phone program
  // (0x4400..0x65FF); or only the numbers given.
  Spy() = default;
  explicit Spy(std::initializer_list<UINT> only) : m_only(only) {}
  Spy(const Spy&) = delete;
  Spy& operator=(const Spy&) = delete;

  // On the thread that is to receive the messages.
  void Create() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"ShellTestSpy";
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, wc.lpszClassName, u"spy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  void Destroy() { DestroyWindow(m_hwnd); }
  HWND Hwnd() const { return m_hwnd; }

  // Every message noted since the last take.
  std::vector<Note> Take() {
    std::lock_guard lock(m_mutex);
    std::vector<Note> notes;
    for (const Seen& s : m_seen) notes.push_back({s.message, s.wParam});
    m_seen.clear();
    return notes;
  }
  // The messages of one number since the last take; the others stay.
  std::vector<Seen> Take(UINT message) {
    std::lock_guard lock(m_mutex);
    std::vector<Seen> taken, kept;
    for (const Seen& s : m_seen) (s.message == message ? taken : kept).push_back(s);
    m_seen = kept;
    return taken;
  }
  // The numbers of all messages noted, in order, since the last take.
  std::vector<UINT> TakeOrder() {
    std::lock_guard lock(m_mutex);
    std::vector<UINT> order;
    for (const Seen& s : m_seen) order.push_back(s.message);
    m_seen.clear();
    return order;
  }
  // Waits (a bounded real time, for a thread that posts from outside) until a message of this
  // number, with this wParam when one is given, has come.
  bool WaitFor(UINT message, const std::function<bool(WPARAM)>& wParam = {}) {
    return hu::testing::WaitFor([&] { return Saw(message, wParam); }, std::chrono::seconds(10),
                                std::chrono::milliseconds(1));
  }
  // Whether such a message has come since the last take.
  bool Saw(UINT message, const std::function<bool(WPARAM)>& wParam = {}) {
    std::lock_guard lock(m_mutex);
    for (const Seen& s : m_seen)
      if (s.message == message && (!wParam || wParam(s.wParam))) return true;
    return false;
  }

  // Runs on the spy's thread as each message is noted (a modal screen's loop, say).
  std::function<void(const Note&)> m_onNote;

private:
  bool Noted(UINT message) const {
    if (m_only.empty()) return message >= 0x4400 && message < 0x6600;
    for (UINT m : m_only)
      if (m == message) return true;
    return false;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Spy*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->Noted(message)) return DefWindowProcW(hwnd, message, wParam, lParam);
    {
      std::lock_guard lock(self->m_mutex);
      self->m_seen.push_back({message, wParam, lParam, hu::clock::NowMs(), g_bBacksight});
    }
    if (self->m_onNote) self->m_onNote({message, wParam});
    return 0;
  }

  std::vector<UINT> m_only;
  HWND m_hwnd = nullptr;
  std::mutex m_mutex;
  std::vector<Seen> m_seen;
};

}  // namespace shell_test
