// The main window without its pictures, for the tests of its modes and of the programs it runs:
// it records the mode screens it would show (with the MCU bytes written before each) instead of
// showing them, and the timers its mode switch starts; a spy window catches the broadcasts.
// (home_fixture.h has the main window with its pictures, for what it draws.)
#pragma once

#include "device_screen_fixture.h"
#include "home_probe.h"
#include "mcu_line.h"
#include "shell/core/home/HomeDlg.h"
#include "shell/core/home/HomeTimers.h"
#include "shell/core/mcu/ComPort.h"
#include "shell/messages/ShellMessages.h"
#include "skin/main_skin.h"
#include "skin/skin_button.h"
#include "skin/skin_doc.h"
#include "spy_window.h"

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace home_test {

using namespace shell_test;

// The main window with what the test watches: the modes whose screens would show, with the MCU
// bytes written before each; the timers the mode switch starts (4, 7, 11) as each fires; and the
// mode command routed as the window procedure will route it.
class CRecordingHome : public CHomeDlg {
public:
  explicit CRecordingHome(const hu::testing::PtyPair& line) : m_line(line) {}

  void ShowModeScreen(int mode) override {
    m_shown.push_back({mode, m_line.Drain()});
    if (m_onScreen) m_onScreen(mode);
  }

  struct Shown {
    int mode;
    Bytes mcuBefore;
  };
  std::vector<Shown> m_shown;
  std::function<void(int mode)> m_onScreen;
  std::vector<UINT_PTR> m_timers;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MCU_MENU) {
      OnMenuCommand(static_cast<int>(wParam));
      return 0;
    }
    if (message == WM_TIMER && (wParam == TIMER_HOME || wParam == TIMER_NAVI_SHOWN || wParam == TIMER_NAVI_START))
      m_timers.push_back(wParam);
    return CHomeDlg::WindowProc(message, wParam, lParam);
  }

private:
  const hu::testing::PtyPair& m_line;
};

// The recording main window on its UI thread, with the MCU's line (the window opens the port
// itself, as the shell does) and the spy. The skin is a main skin without launcher buttons.
class RecordingHomeFixture : public DeviceScreenFixture {
protected:
  void SetUp() override {
    DeviceScreenFixture::SetUp();
    std::ofstream(m_line.Root() / "uiconfig.xml") << "<skin><mainwindow><buttons/></mainwindow></skin>";
    ASSERT_TRUE(LoadSkinDoc("\\uiconfig.xml"));
    g_pMainSkin = new CMainSkin(SkinDocRoot());
    m_ui.Run([&] { m_spy.Create(); });
    OpenHome();
  }
  void TearDown() override {
    CloseHome();
    m_ui.Run([&] { m_spy.Destroy(); });
    DeviceScreenFixture::TearDown();
  }

  // The main window as the shell opens it: in no mode yet, no icon highlighted.
  void OpenHome() {
    m_ui.Run([&] {
      m_home = std::make_unique<CRecordingHome>(m_line);
      m_home->Create(102);
    });
    ASSERT_TRUE(McuPort().IsOpen());
    m_line.Drain();
    m_spy.Take();
  }
  void CloseHome() {
    m_ui.Run([&] {
      m_home->DestroyWindow();
      FreeSkinButtons(Probe().Entries());
      m_home.reset();
    });
  }

  void Menu(int mode) {
    m_ui.Run([&] { m_home->OnMenuCommand(mode); });
  }
  void Switch(int mode) {
    m_ui.Run([&] { Probe().SwitchMode(mode); });
  }
  Bytes Mcu() { return m_line.Drain(); }
  HomeProbe Probe() const { return HomeProbe(*m_home); }

  // The leave message, the commands to the phone program and the MCU's echo of the call state.
  Spy m_spy{WM_USER_HIDEWINDOW, MSG_HOME_TO_BT_SHOW_MAIN, MSG_HOME_TO_BT_SHOW_A2DP, MSG_HOME_TO_BT_HIDE_MAIN,
            WM_MCU_BTSTATUS};
  std::unique_ptr<CRecordingHome> m_home;  // lives on the UI thread
};

}  // namespace home_test
