// The main window on a UI thread of its own with the manual clock, its MCU port on a pty whose
// far end the test plays, and a spy window that sees every broadcast as any other program's
// window would.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ComPort.h"
#include "HomeDlg.h"
#include "McuDispatcher.h"
#include "McuFrame.h"
#include "ShellMessages.h"
#include "ShellState.h"
#include "hu/clock.h"
#include "hu/thread_idle.h"
#include "hu/trace.h"
#include "pty_pair.h"
#include "screen_state.h"

namespace home_test {

using Bytes = std::vector<unsigned char>;

inline Bytes McuFrame(BYTE cmd, const Bytes& data = {}) {
  Bytes frame(data.size() + 5);
  frame.resize(static_cast<size_t>(BuildMcuFrame(cmd, data.data(), static_cast<int>(data.size()), frame.data())));
  return frame;
}

// Runs work on a thread of its own that drives the manual clock: a sleep there moves the clock
// on at once, and timers fire when the test advances it.
class UiThread {
public:
  UiThread() {
    m_thread = std::thread([this] {
      m_id = GetCurrentThreadId();
      hu::clock::UseManual();
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
      m_ready.test_and_set();
      m_ready.notify_all();
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kRun && !msg.hwnd) {
          (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
          continue;
        }
        DispatchMessageW(&msg);
      }
    });
    m_ready.wait(false);
  }
  ~UiThread() {
    PostThreadMessageW(m_id, WM_QUIT, 0, 0);
    m_thread.join();
  }
  void Run(std::function<void()> work) {
    PostThreadMessageW(m_id, kRun, 0, reinterpret_cast<LPARAM>(&work));
    Idle();
  }
  void Idle() { hu::WaitThreadIdle(m_id); }
  void Advance(uint64_t ms) {
    Run([ms] { hu::clock::Advance(ms); });
  }

private:
  static constexpr UINT kRun = WM_APP + 1;
  std::thread m_thread;
  std::atomic_flag m_ready;
  DWORD m_id = 0;
};

// One message as a top-level window of another screen saw it.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  uint64_t atMs;    // the clock when it arrived
  BOOL bBacksight;  // g_bBacksight when it arrived
};

class Spy {
public:
  void Create() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"HomeProcSpy";
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, wc.lpszClassName, u"spy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  void Destroy() { DestroyWindow(m_hwnd); }
  // The messages of one number seen since the last Take.
  std::vector<Seen> Take(UINT message) {
    std::lock_guard lock(m_mutex);
    std::vector<Seen> taken, kept;
    for (const Seen& s : m_seen) (s.message == message ? taken : kept).push_back(s);
    m_seen = kept;
    return taken;
  }
  // The numbers of the shell's notifications and commands seen, in order, since the last Take.
  std::vector<UINT> TakeOrder() {
    std::lock_guard lock(m_mutex);
    std::vector<UINT> order;
    for (const Seen& s : m_seen) order.push_back(s.message);
    m_seen.clear();
    return order;
  }
  // Waits (a bounded time, for the serial reader thread) until a message of this number came.
  bool WaitFor(UINT message) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(m_mutex);
        for (const Seen& s : m_seen)
          if (s.message == message) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  HWND Hwnd() const { return m_hwnd; }

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shell's notifications, the MCU's and the commands to the phone program lie in 0x4400..0x65FF.
    if (message >= 0x4400 && message < 0x6600) {
      auto* self = reinterpret_cast<Spy*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (self) {
        std::lock_guard lock(self->m_mutex);
        self->m_seen.push_back({message, wParam, lParam, hu::clock::NowMs(), g_bBacksight});
      }
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  HWND m_hwnd = nullptr;
  std::mutex m_mutex;
  std::vector<Seen> m_seen;
};

class HomeFixture : public ::testing::Test {
protected:
  void SetUp() override {
    g_bStatusReceived = FALSE;
    g_bNaviVoice = FALSE;
    g_bBacksight = FALSE;
    g_bMute = FALSE;
    g_BacklightStatus = 1;
    StoreVolume(0);
    g_McuSettings.fill(0);
    std::fill(std::begin(g_McuInfo), std::end(g_McuInfo), 0);

    g_pComPort = &m_port;
    m_port.m_pfnFrame = McuFrameCallback;
    BOOL opened = FALSE;
    m_ui.Run([&] {
      opened = m_port.Open(nullptr, 12, 38400, 0, 8, 1);
      m_spy.Create();
      m_home = new CHomeDlg();
      m_home->Create(102);
      // What the main window's initialisation sets up for these handlers.
      InitializeCriticalSection(&m_home->m_csLoading);
    });
    ASSERT_TRUE(opened);
    hu::trace::StartCapture();
  }
  void TearDown() override {
    hu::trace::StopCapture();
    m_ui.Run([&] {
      m_home->DestroyWindow();
      DeleteCriticalSection(&m_home->m_csLoading);
      delete m_home;
      m_spy.Destroy();
      m_port.Close();
    });
    g_pComPort = nullptr;
    hu::clock::UseReal();
  }

  // A notification as the dispatcher delivers it: sent, or posted and handled.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    LRESULT result = 0;
    m_ui.Run([&] { result = m_home->SendMessage(message, wParam, lParam); });
    return result;
  }
  LRESULT SendData(UINT message, Bytes data) {
    data.resize(MCU_FRAME_MAX_DATA);  // the slot: zero past the frame's data
    return Send(message, reinterpret_cast<WPARAM>(data.data()));
  }
  void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    m_home->PostMessage(message, wParam, lParam);
    m_ui.Idle();
  }
  // The frames the shell wrote to the MCU since the last look.
  Bytes Line() { return m_line.Drain(); }
  // The screens the main window asked for that are not built yet (their hooks' traces).
  std::vector<std::u16string> ScreenHooks() {
    std::vector<std::u16string> hooks;
    const std::u16string prefix = u"[ORVANE] screen not built: ";
    for (const std::u16string& t : hu::trace::TakeCaptured())
      if (t.rfind(prefix, 0) == 0) hooks.push_back(t.substr(prefix.size(), t.size() - prefix.size() - 2));
    return hooks;
  }

  hu::testing::PtyPair m_line{12};
  CComPort m_port;
  UiThread m_ui;
  Spy m_spy;
  CHomeDlg* m_home = nullptr;
};

}  // namespace home_test
