// The system screens in the main window's modes: the modeless ones made on their mode, hidden by
// home and destroyed by another mode; the modal ones run inside the mode switch until the leave
// message; the calibration asked for by its prompt; the loading window over the media modes.
#include "hu/input.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/home/HomeDlg.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/system/CeBrowserDlg.h"
#include "shell/screens/system/LoadingDlg.h"
#include "shell/screens/system/SysInfoDlg.h"
#include "shell/screens/system/TouchCaliDlg.h"
#include "shell/screens/system/TouchTipDlg.h"
#include "shell/screens/system/Warning.h"
#include "shell/screens/system/WheelDlg.h"
#include "shell/testing/TestSkin.h"
#include "shell/testing/home_fixture.h"
#include "shell/testing/mcu_line.h"
#include "shell/testing/system_probes.h"
#include "skin/skin_doc.h"

namespace system_test {
namespace {

using screen_test::TestSkin;

class SystemModes : public home_test::HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    TestSkin(m_line.Root(), "touchtip", "touchtip")
        .Button("calibrate", 26000, RECT{200, 330, 380, 392}, RGB(10, 200, 10), RGB(10, 10, 200))
        .Write();
    TestSkin(m_line.Root(), "wheel", "wheel").Write();
    TestSkin(m_line.Root(), "setting", "browser").Write("navi.xml");
    Open();
    // As if the MCU had answered the start poll.
    m_ui.Run([&] { m_home->KillTimer(1); });
    m_line.Drain();
  }
  void TearDown() override {
    HomeFixture::TearDown();
    DeleteSkinRecord(g_pWheelSkin);
    DeleteSkinRecord(g_pSysInfoSkin);
    DeleteSkinRecord(g_pBrowserSkin);
    DeleteSkinRecord(g_pTouchTipSkin);
    DeleteSkinRecord(g_pLoadingSkin);
  }
};

TEST_F(SystemModes, WheelAndWarningAreMadeOnTheirModeHiddenByHomeAndDestroyedByAnotherMode) {
  Menu(MODE_WHEEL);
  ASSERT_NE(Probe().WheelScreen(), nullptr);
  CWheelDlg* wheel = Probe().WheelScreen();
  EXPECT_NE(g_pWheelSkin, nullptr) << "its record is built for it";
  EXPECT_TRUE(wheel->IsWindowVisible());
  EXPECT_EQ(m_line.Drain(), shell_test::Join({shell_test::ModeReport(MODE_WHEEL), shell_test::ModeReport(MODE_WHEEL)}))
      << "the mode switch reports first, then the screen as it starts";
  Menu(MODE_HOME);
  EXPECT_EQ(Probe().WheelScreen(), wheel);
  EXPECT_FALSE(wheel->IsWindowVisible()) << "home only hides it";
  m_ui.Run([&] { Probe().SwitchMode(MODE_WHEEL); });
  EXPECT_EQ(Probe().WheelScreen(), wheel) << "entered again while it exists, it shows again";
  EXPECT_TRUE(wheel->IsWindowVisible());

  Menu(MODE_WARNING);
  EXPECT_EQ(Probe().WheelScreen(), nullptr) << "another mode destroys it";
  ASSERT_NE(Probe().WarningScreen(), nullptr);
  EXPECT_TRUE(Probe().WarningScreen()->IsWindowVisible());
  Menu(MODE_RADIO);
  EXPECT_EQ(Probe().WarningScreen(), nullptr);
}

TEST_F(SystemModes, TheModalScreensRunInTheModeSwitchUntilTheLeaveMessage) {
  PostMenu(MODE_NAVI_BROWSER);
  EXPECT_NE(InFront<CCeBrowserDlg>(), nullptr);
  EXPECT_NE(g_pBrowserSkin, nullptr);
  PostMenu(MODE_SYSTEM_INFO);
  EXPECT_EQ(InFront<CCeBrowserDlg>(), nullptr) << "the leave message ended the browser";
  EXPECT_NE(InFront<CSysInfoDlg>(), nullptr);
  EXPECT_EQ(Probe().Mode(), MODE_SYSTEM_INFO);
  PostMenu(MODE_CALIBRATION_TIP);
  EXPECT_NE(InFront<CTouchTipDlg>(), nullptr);
  PostMenu(MODE_HOME);
  EXPECT_EQ(InFront<CTouchTipDlg>(), nullptr);
  EXPECT_EQ(Probe().Mode(), MODE_HOME);
}

TEST_F(SystemModes, ThePromptsCalibrateButtonRunsTheCheckedCalibration) {
  PostMenu(MODE_CALIBRATION_TIP);
  ASSERT_NE(InFront<CTouchTipDlg>(), nullptr);
  hu::input::Press(250, 350);
  m_ui.Idle();
  hu::input::Release(250, 350);
  m_ui.Idle();
  CTouchCaliDlg* calibration = InFront<CTouchCaliDlg>();
  ASSERT_NE(calibration, nullptr);
  EXPECT_EQ(CalibrationProbe(*calibration).Mode(), 1);
  const HWND hwnd = calibration->GetSafeHwnd();
  ::PostMessageW(hwnd, WM_USER_BACKSIGHT, 0, 0);  // reverse gear ends it
  m_ui.Idle();
  EXPECT_FALSE(::IsWindow(hwnd));
}

// Its Back ends the prompt with mode 35 behind it: the shell goes home and tells the MCU, so the
// prompt's icon, which asks for mode 35 again, opens it again.
TEST_F(SystemModes, ThePromptsBackGoesHomeSoItsIconOpensItAgain) {
  ExpectBackGoesHomeAndTheIconOpensItAgain<CTouchTipDlg>(35);
}

// The MCU repeats its request and other programs post theirs while the calibration shows: the
// calibration showing takes them all, and one leave message ends it.
TEST_F(SystemModes, RequestsWhileTheCalibrationShowsAreTakenByIt) {
  const auto calibrations = [] {
    int count = 0;
    ::EnumWindows(
        [](HWND hwnd, LPARAM found) {
          if (dynamic_cast<CTouchCaliDlg*>(CWnd::FromHandlePermanent(hwnd))) ++*reinterpret_cast<int*>(found);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
  };
  m_home->PostMessage(WM_MCU_TOUCHCALI);
  m_ui.Idle();
  ASSERT_NE(InFront<CTouchCaliDlg>(), nullptr);
  for (int i = 0; i < 3; ++i) {
    m_home->PostMessage(WM_MCU_TOUCHCALI);
    ::PostMessageW(HWND_BROADCAST, WM_USER_TOUCHCALI, 0, 0);
  }
  m_ui.Idle();
  EXPECT_EQ(calibrations(), 1);
  EXPECT_EQ(CalibrationProbe(*InFront<CTouchCaliDlg>()).Mode(), 0) << "the first request's calibration goes on";
  ::PostMessageW(InFront<CTouchCaliDlg>()->GetSafeHwnd(), WM_USER_HIDEWINDOW, 0, 0);
  m_ui.Idle();
  EXPECT_EQ(calibrations(), 0);
  m_home->PostMessage(WM_USER_TOUCHCALI);
  m_ui.Idle();
  EXPECT_EQ(calibrations(), 1) << "once it has ended, a request opens it again";
  ::PostMessageW(InFront<CTouchCaliDlg>()->GetSafeHwnd(), WM_USER_HIDEWINDOW, 0, 0);
  m_ui.Idle();
}

// A skin file that does not load leaves its record's slot empty: the screen shows all the same,
// without its pictures and buttons, and takes touches anywhere.
TEST_F(SystemModes, WithoutTheirSkinFilesTheScreensShowAndTakeTouches) {
  std::filesystem::remove_all(m_line.Root() / "ResidentFlash2/app/UI800480");
  for (int mode : {16, 18, 31, 35, 36}) {
    SCOPED_TRACE(mode);
    PostMenu(mode);
    const HWND shown = ::GetForegroundWindow();
    EXPECT_NE(shown, m_home->GetSafeHwnd());
    for (POINT p : {POINT{400, 240}, POINT{150, 275}, POINT{100, 200}, POINT{700, 400}, POINT{740, 30}}) {
      hu::input::Press(p.x, p.y);
      m_ui.Idle();
      hu::input::Release(p.x, p.y);
      m_ui.Idle();
    }
    EXPECT_EQ(::GetForegroundWindow(), shown);
    PostMenu(MODE_HOME);
  }
}

TEST_F(SystemModes, TheLoadingWindowStaysForTheMediaModesAndGoesHome) {
  BYTE loading[2] = {1, 2};
  m_ui.Run([&] { m_home->SendMessage(WM_MCU_MEDIA, 9, reinterpret_cast<LPARAM>(loading)); });
  ASSERT_NE(Probe().LoadingScreen(), nullptr);
  EXPECT_TRUE(Probe().LoadingScreen()->IsWindowVisible());
  Menu(MODE_USB);
  ASSERT_NE(Probe().LoadingScreen(), nullptr);
  EXPECT_TRUE(Probe().LoadingScreen()->IsWindowVisible()) << "the media modes keep it up";
  Menu(MODE_HOME);
  EXPECT_EQ(Probe().LoadingScreen(), nullptr);
}

}  // namespace
}  // namespace system_test
