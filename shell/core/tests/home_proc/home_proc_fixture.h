// The main window of the window-procedure and phone-link tests (tests/home_proc), with what its
// notifications are watched by: a spy window that sees every broadcast as another program's window
// would, the frames on the MCU's line.
#pragma once

#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"
#include "shell/testing/home_fixture.h"
#include "shell/testing/spy_window.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace home_test {

// This test program stands in for the phone program: the shell takes records only from the
// process that runs \ResidentFlash2\app\Kestrom.exe. Set before anything asks the program's path.
inline const bool kPlaysThePhoneProgram = setenv("HU_MODULE", "\\ResidentFlash2\\app\\Kestrom.exe", 1) == 0;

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
  // A record as the phone program sends it: 53 bytes, zero after the payload.
  static BT_TO_HOME Record(BYTE type, const Bytes& payload = {}) {
    BT_TO_HOME record{};
    record.bMarker = BT_TO_HOME_MARKER;
    record.bType = type;
    std::copy(payload.begin(), payload.end(), record.abPayload);
    return record;
  }
  static BT_TO_HOME Record(BYTE type, const std::string& number) {
    return Record(type, Bytes(number.begin(), number.end()));
  }
  // Sent from this program, with wParam 0, as the phone program's SendToHome does.
  void SendRecord(const void* data, DWORD size) {
    COPYDATASTRUCT copy{0, size, const_cast<void*>(data)};
    m_ui.Run([&] { m_home->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)); });
  }
  void SendRecord(const BT_TO_HOME& record) { SendRecord(&record, sizeof record); }
  // The frames the shell wrote to the MCU since the last look.
  Bytes Line() { return m_line.Drain(); }
  Spy m_spy;
};

}  // namespace home_test
