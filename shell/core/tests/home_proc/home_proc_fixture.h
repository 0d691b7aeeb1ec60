// The main window of the window-procedure and phone-link tests (tests/home_proc), with what its
// notifications are watched by: a spy window that sees every broadcast as another program's window
// would, the frames on the MCU's line.
#pragma once

#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"
#include "shell/testing/home_fixture.h"
#include "shell/testing/phone_records.h"
#include "shell/testing/spy_window.h"

#include <algorithm>
#include <vector>

namespace home_test {

class HomeProcFixture : public HomeFixture {
protected:
  void SetUp() override {
    ASSERT_TRUE(kPlaysThePhoneProgram);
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
  }
  void TearDown() override {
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
  // The MCU's mode command, what it tells the MCU and the other windows left behind; a modal
  // screen of the mode stays in front.
  void Enter(int mode) {
    PostMenu(mode);
    Line();
    m_spy.Take();
  }
  // A record of the phone program's, which this program plays (phone_records.h).
  void SendRecord(const void* data, DWORD size) { home_test::SendRecord(m_ui, *m_home, data, size); }
  void SendRecord(const BT_TO_HOME& record) { home_test::SendRecord(m_ui, *m_home, record); }
  // The frames the shell wrote to the MCU since the last look.
  Bytes Line() { return m_line.Drain(); }
  Spy m_spy;
};

}  // namespace home_test
