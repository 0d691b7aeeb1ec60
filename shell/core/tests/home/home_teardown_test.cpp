// The main window's end while the MCU reader is inside a notification: the reader is stopped
// before anything it can reach is freed.
#include "shell/core/mcu/ComPort.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/testing/home_fixture.h"

namespace home_test {
namespace {

// Holds the reader inside its synchronous audio broadcast until the main window's end begins.
class CReaderHold {
public:
  CReaderHold() {
    m_thread = std::thread([this] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = u"reader hold";
      RegisterClassW(&wc);
      s_self = this;
      m_hWnd = CreateWindowExW(0, u"reader hold", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      SetEvent(m_ready);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(m_hWnd);
    });
    WaitForSingleObject(m_ready, INFINITE);
  }
  ~CReaderHold() {
    PostMessageW(m_hWnd, WM_QUIT, 0, 0);
    m_thread.join();
    for (HANDLE h : {m_ready, held, release}) CloseHandle(h);
  }

  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);

private:
  static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MCU_AUDIO) {
      SetEvent(s_self->held);
      WaitForSingleObject(s_self->release, INFINITE);
      return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
  }

  static inline CReaderHold* s_self = nullptr;
  HANDLE m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND m_hWnd = nullptr;
  std::thread m_thread;
};

// Notes what the window still holds when the reader's notification reaches it after its end
// has begun.
class CWatchedHome : public CHomeDlg {
public:
  HANDLE release = nullptr;
  int seenAfterEnd = 0;
  bool intact = true;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESTROY) {
      m_bEnding = true;
      SetEvent(release);
    }
    if (message == WM_MCU_AUDIO && m_bEnding) {
      ++seenAfterEnd;
      HomeProbe probe(*this);
      intact = intact && probe.BarImage() && probe.EntryImage(0, false) && probe.ClockImage(0) &&
               probe.IconStrip().GetSafeHdc();
    }
    return CHomeDlg::WindowProc(message, wParam, lParam);
  }

private:
  bool m_bEnding = false;
};

TEST_F(HomeFixture, ReaderInsideANotificationEndsBeforeTheWindowFreesAnything) {
  auto* home = new CWatchedHome();
  Open(22, home);
  CReaderHold hold;  // created after the main window: it is on top and hears the broadcast first
  home->release = hold.release;

  BYTE data[28] = {0x80};
  Bytes frame(33);
  BuildMcuFrame(0x44, data, 28, frame.data());
  m_line.Send(frame);
  ASSERT_EQ(WaitForSingleObject(hold.held, INFINITE), WAIT_OBJECT_0);

  m_ui.Run([&] {
    home->DestroyWindow();
    EXPECT_EQ(home->seenAfterEnd, 1) << "the reader finished its broadcast before it ended";
    EXPECT_TRUE(home->intact) << "and the window had freed nothing yet";
    EXPECT_FALSE(McuPort().IsOpen());
  });
  Close();
}

}  // namespace
}  // namespace home_test
