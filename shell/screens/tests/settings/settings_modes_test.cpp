// The settings screens in the main window's modes: the settings page and the wallpaper screen
// made on their modes, hidden by home and destroyed by another mode; the calendar run inside the
// mode switch until the leave message; the boot-logo screen from its launcher icon.
#include "hu/input.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/home/HomeDlg.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/settings/DateTimeDlg.h"
#include "shell/screens/settings/GeneralSettings.h"
#include "shell/screens/settings/LogoDlg.h"
#include "shell/screens/settings/SkinDlg.h"
#include "shell/testing/home_fixture.h"
#include "shell/testing/mcu_line.h"
#include "shell/testing/settings_probes.h"
#include "shell/testing/system_fixture.h"
#include "skin/skin_doc.h"

#include <fstream>

namespace settings_test {
namespace {

using namespace shell_test;
using system_test::TestSkin;

class SettingsModes : public home_test::HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    const std::filesystem::path root = m_line.Root();
    std::filesystem::create_directories(root / "ResidentFlash2/app/UI800480/setting");
    std::ofstream(root / "ResidentFlash2/app/UI800480/setting/SETTING.xml")
        << "<skin><setting/><reset/><system/></skin>";
    TestSkin(root, "skin", "skin").Write();
    TestSkin(root, "date", "date").Write();
    TestSkin(root, "logo", "logo").Write();
    WriteBmp(root / "ResidentFlash2/app/skin/skin1.bmp", 800, 480, RGB(90, 30, 30));
    std::filesystem::create_directories(root / "ResidentFlash/config");
    std::ofstream(root / "ResidentFlash/config/config.ini") << "[setting]\nmainbmpindex=0\nlogo=100\n";
    g_nWallpaper = 0;
    Open();
    // As if the MCU had answered the start poll.
    m_ui.Run([&] { m_home->KillTimer(1); });
    m_line.Drain();
  }
  void TearDown() override {
    HomeFixture::TearDown();
    if (g_hWallpaper) DeleteObject(g_hWallpaper);
    g_hWallpaper = nullptr;
    DeleteSkinRecord(g_pSettingSkin);
    DeleteSkinRecord(g_pResetSkin);
    DeleteSkinRecord(g_pSystemPageSkin);
    DeleteSkinRecord(g_pWallpaperSkin);
    DeleteSkinRecord(g_pDateSkin);
    DeleteSkinRecord(g_pLogoSkin);
    DeleteSkinRecord(g_pLoadingSkin);
  }
  std::string Config() const {
    std::ifstream in(m_line.Root() / "ResidentFlash/config/config.ini");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(SettingsModes, SettingsAndWallpaperAreMadeOnTheirModesHiddenByHomeAndDestroyedByAnotherMode) {
  Menu(MODE_SETTINGS);
  CGeneralSettings* settings = Probe().SettingsScreen();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->IsWindowVisible());
  EXPECT_NE(g_pSettingSkin, nullptr);
  EXPECT_NE(g_pResetSkin, nullptr);
  EXPECT_EQ(m_line.Drain(), ModeReport(MODE_SETTINGS)) << "reported once the page shows";
  Menu(MODE_HOME);
  EXPECT_EQ(Probe().SettingsScreen(), settings);
  EXPECT_FALSE(settings->IsWindowVisible()) << "home only hides it";
  m_ui.Run([&] { Probe().SwitchMode(MODE_SETTINGS); });
  EXPECT_EQ(Probe().SettingsScreen(), settings);
  EXPECT_TRUE(settings->IsWindowVisible());

  Menu(MODE_WALLPAPER);
  EXPECT_EQ(Probe().SettingsScreen(), nullptr) << "another mode destroys it";
  ASSERT_NE(Probe().SkinScreen(), nullptr);
  EXPECT_TRUE(Probe().SkinScreen()->IsWindowVisible());
  EXPECT_NE(g_pWallpaperSkin, nullptr);
  Menu(MODE_RADIO);
  EXPECT_EQ(Probe().SkinScreen(), nullptr);
}

TEST_F(SettingsModes, TheCalendarRunsInTheModeSwitchAndLeavingSendsTheTimeToTheMcu) {
  PostMenu(MODE_CALENDAR);
  EXPECT_NE(InFront<CDateTimeDlg>(), nullptr);
  EXPECT_NE(g_pDateSkin, nullptr);
  EXPECT_EQ(m_line.Drain(), ModeReport(MODE_CALENDAR));
  PostMenu(MODE_HOME);
  EXPECT_EQ(InFront<CDateTimeDlg>(), nullptr);
  const Bytes sent = m_line.Drain();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[3], COM_CPU_TO_MCU_TIME) << "the calendar's time first, then home's report";
  EXPECT_EQ(Probe().Mode(), MODE_HOME);
}

// Its Back sets the clock and ends the calendar with mode 34 behind it: the shell goes home and
// tells the MCU, so the calendar's icon, which asks for mode 34 again, opens it again.
TEST_F(SettingsModes, TheCalendarsBackGoesHomeSoItsIconOpensItAgain) {
  ExpectBackGoesHomeAndTheIconOpensItAgain<CDateTimeDlg>(34);
}

TEST_F(SettingsModes, TheLogoIconRunsTheBootLogoScreenWithoutAskingTheMcu) {
  m_home->PostMessage(WM_COMMAND, 10016);
  m_ui.Idle();
  CLogoDlg* logo = InFront<CLogoDlg>();
  ASSERT_NE(logo, nullptr);
  EXPECT_NE(g_pLogoSkin, nullptr);
  EXPECT_TRUE(m_line.Drain().empty());
  const HWND hwnd = logo->GetSafeHwnd();
  ::PostMessageW(hwnd, WM_USER_HIDEWINDOW, 0, 0);
  m_ui.Idle();
  EXPECT_FALSE(::IsWindow(hwnd));
}

// A disc takes over without telling the screens to leave: the wallpaper screen goes at once.
TEST_F(SettingsModes, ADiscModeKeepsTheWallpaperShownOnTheWallpaperScreen) {
  Menu(MODE_WALLPAPER);
  ASSERT_NE(Probe().SkinScreen(), nullptr);
  hu::input::Press(380, 145);  // the second thumbnail
  m_ui.Idle();
  hu::input::Release(380, 145);
  m_ui.Idle();
  m_ui.Advance(500);
  ASSERT_EQ(WallpaperProbe(*Probe().SkinScreen()).Wallpaper(), 1);
  Menu(MODE_DVD);
  EXPECT_EQ(Probe().SkinScreen(), nullptr);
  EXPECT_EQ(g_nWallpaper, 1);
  EXPECT_NE(Config().find("mainbmpindex=1"), std::string::npos);
}

}  // namespace
}  // namespace settings_test
