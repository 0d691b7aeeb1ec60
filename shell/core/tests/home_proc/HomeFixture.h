// The main window of the home screen tests (tests/home), with what its notifications are
// watched by: a spy window that sees every broadcast as another program's window would, the
// frames on the MCU's line, the traces of the screens it asked for that are not built yet.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "McuFrame.h"
#include "ShellMessages.h"
#include "ShellState.h"
#include "home_fixture.h"
#include "hu/trace.h"

namespace home_test {

inline Bytes McuFrame(BYTE cmd, const Bytes& data = {}) {
  Bytes frame(data.size() + 5);
  frame.resize(static_cast<size_t>(BuildMcuFrame(cmd, data.data(), static_cast<int>(data.size()), frame.data())));
  return frame;
}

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
  // The numbers of all messages seen, in order, since the last Take.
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

class HomeProcFixture : public HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    g_bStatusReceived = FALSE;
    g_bNaviVoice = FALSE;
    g_bBacksight = FALSE;
    g_BacklightStatus = 1;
    g_McuSettings.fill(0);
    std::fill(std::begin(g_McuInfo), std::end(g_McuInfo), 0);
    // Below the main window: a broadcast reaches the main window first, then the spy.
    m_ui.Run([&] { m_spy.Create(); });
    Open();
    // As if the MCU had answered the start poll: the tests start the poll themselves.
    m_ui.Run([&] { m_home->KillTimer(1); });
    Line();
    hu::trace::StartCapture();
  }
  void TearDown() override {
    hu::trace::StopCapture();
    Close();
    m_ui.Run([&] { m_spy.Destroy(); });
    HomeFixture::TearDown();
  }

  void Advance(uint64_t ms) {
    m_ui.Run([ms] { hu::clock::Advance(ms); });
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

  Spy m_spy;
};

}  // namespace home_test
