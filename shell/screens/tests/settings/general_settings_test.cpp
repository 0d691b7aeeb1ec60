// The settings page: the five switches and the frames they send, the MCU's settings block and
// loudness report, the wallpaper change, and the time-setting screen opened from it.
#include "hu/clock.h"
#include "settings_fixture.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/settings/GeneralSettings.h"
#include "shell/screens/settings/TimeSetDlg.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"

namespace settings_test {
namespace {

Bytes Beep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }
Bytes SettingKey(BYTE key, BYTE value) { return McuFrame(COM_CPU_TO_MCU_KEY, {11, key, value}); }

// A point of the panel that no button covers.
constexpr POINT kBarePanel{600, 380};
// Left of the panel: the wallpaper.
constexpr POINT kBareWallpaper{10, 300};

class GeneralSettingsTest : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    WriteSettingsSkin();
    ASSERT_TRUE(BuildSkinRecord(g_pSettingSkin));
  }
  void OpenPage() {
    m_page = Open<CGeneralSettings>(IDD_SETTINGS);
    Show();
  }
  // Shown and activated: the first paint slides the page in, and only then does it take touches.
  void Show() {
    m_ui.Run([&] {
      m_page->ShowWindow(SW_SHOW);
      m_page->SetForegroundWindow();
      m_page->UpdateWindow();
    });
  }
  static const PageButton& Named(const char* name) {
    for (const PageButton& b : PageButtons())
      if (std::string(b.name) == name) return b;
    throw std::invalid_argument(name);
  }
  static int IndexOf(const char* name) { return static_cast<int>(&Named(name) - PageButtons().data()); }
  void Touch(const char* name) {
    const POINT p = Centre(Named(name).rc);
    Tap(p.x, p.y);
  }
  // On: the switch's down picture; off: the panel as the page shows it elsewhere.
  static bool ShowsOn(const char* name) {
    const RECT& rc = Named(name).rc;
    return Shows(rc.left + 4, rc.top + 4, Down(IndexOf(name)));
  }
  static bool ShowsOff(const char* name) {
    const RECT& rc = Named(name).rc;
    return At(rc.left + 4, rc.top + 4) == At(kBarePanel.x, kBarePanel.y);
  }
  static Bytes SettingsBlock(BYTE volume, std::initializer_list<std::pair<int, BYTE>> bytes) {
    Bytes block(MCU_SETTINGS_SIZE, 0);
    block[0] = 0x80;
    block[14] = volume;
    block[MCU_SETTING_KEYBEEP] = 1;
    for (auto [index, value] : bytes) block[index] = value;
    return McuFrame(COM_MCU_TO_CPU_AUDIO, block);
  }

  SettingsPageProbe Probe() const { return SettingsPageProbe(*m_page); }

  CGeneralSettings* m_page = nullptr;
};

TEST_F(GeneralSettingsTest, OpeningSlidesThePageInWithTheSwitchesAsTheSettingsBlockHasThem) {
  g_McuSettings[MCU_SETTING_SET1] = 1;
  g_McuSettings[MCU_SETTING_SET3] = 1;
  const uint64_t before = hu::clock::NowMs();
  OpenPage();
  // Widths 0 to 720 by 60, then to 800 by 20, each shown for 10 ms.
  EXPECT_EQ(hu::clock::NowMs() - before, 17u * 10u);
  EXPECT_TRUE(ShowsOn("set1"));
  EXPECT_TRUE(ShowsOn("set3"));
  EXPECT_TRUE(ShowsOn("set4")) << "the key beep";
  EXPECT_TRUE(ShowsOff("set2"));
  EXPECT_TRUE(ShowsOff("loud"));
  EXPECT_TRUE(ShowsOff("time")) << "a button's released look is the panel";
  EXPECT_TRUE(Shows(kBareWallpaper.x, kBareWallpaper.y, kWallpaper));
}

// Each switch: its key, its byte of the settings block.
struct SwitchCase {
  const char* name;
  BYTE key;
  int setting;
};
constexpr SwitchCase kSwitches[] = {{"set1", 26, MCU_SETTING_SET1},
                                    {"set2", 19, MCU_SETTING_SET2},
                                    {"set3", 20, MCU_SETTING_SET3},
                                    {"loud", 9, MCU_SETTING_LOUDNESS},
                                    {"set4", 10, MCU_SETTING_KEYBEEP}};

TEST_F(GeneralSettingsTest, EachSwitchSendsOneFrameWithItsInvertedStateAndShowsIt) {
  g_McuSettings[MCU_SETTING_SET2] = 1;
  OpenPage();
  Mcu();
  for (const SwitchCase& s : kSwitches) {
    SCOPED_TRACE(s.name);
    for (int round = 0; round < 2; ++round) {
      const BYTE before = g_McuSettings[s.setting];
      // The beep comes with the press, while the key beep is still as it was.
      const Bytes beep = g_McuSettings[MCU_SETTING_KEYBEEP] ? Beep() : Bytes{};
      Touch(s.name);
      const BYTE now = before ? 0 : 1;
      EXPECT_EQ(Mcu(), Join({beep, SettingKey(s.key, now)}));
      EXPECT_EQ(g_McuSettings[s.setting], now);
      EXPECT_TRUE(now ? ShowsOn(s.name) : ShowsOff(s.name));
    }
  }
}

TEST_F(GeneralSettingsTest, TouchesAreIgnoredWhileReversingAndUntilThePageIsPaintedAgain) {
  OpenPage();
  Mcu();
  g_bBacksight = TRUE;
  Touch("set2");
  EXPECT_TRUE(Mcu().empty());
  g_bBacksight = FALSE;
  // Another window in front, as the reset dialog would be: the page waits for its next paint.
  m_ui.Run([&] { ::SetForegroundWindow(m_spy.Hwnd()); });
  const POINT set2 = Centre(Named("set2").rc);
  Send(WM_LBUTTONDOWN, 0, MAKELPARAM(set2.x, set2.y));
  EXPECT_TRUE(Mcu().empty());
  Show();
  Touch("set2");
  EXPECT_EQ(Mcu(), Join({Beep(), SettingKey(19, 1)}));
}

TEST_F(GeneralSettingsTest, TheMcusSettingsBlockSetsTheSwitchesAndAnnouncesOnlyANewVolume) {
  OpenPage();
  m_spy.Take();
  FromMcu({SettingsBlock(20, {{27, 1}, {16, 1}})});
  EXPECT_TRUE(ShowsOn("set1"));
  EXPECT_TRUE(ShowsOn("loud"));
  EXPECT_EQ(Probe().Loudness(), 1);
  EXPECT_EQ(g_nVolume, 20);
  EXPECT_EQ(m_spy.Take(WM_USER_VOLUME).size(), 1u);

  FromMcu({SettingsBlock(20, {{27, 0}, {20, 1}})});
  EXPECT_TRUE(ShowsOff("set1"));
  EXPECT_TRUE(ShowsOn("set2"));
  EXPECT_TRUE(ShowsOff("loud"));
  EXPECT_TRUE(m_spy.Take(WM_USER_VOLUME).empty()) << "the volume did not change";

  // Another kind of audio report is not the settings block.
  FromMcu({McuFrame(COM_MCU_TO_CPU_AUDIO, {0x81, 0, 7, 7, 7, 7, 1})});
  EXPECT_TRUE(ShowsOn("set2"));
  EXPECT_TRUE(ShowsOff("loud"));
}

TEST_F(GeneralSettingsTest, TheLoudnessReportTurnsTheLoudSwitchOnAndOff) {
  OpenPage();
  Send(WM_USER_LOUDNESS, 1);
  EXPECT_TRUE(ShowsOn("loud"));
  EXPECT_EQ(g_McuSettings[MCU_SETTING_LOUDNESS], 1);
  Send(WM_USER_LOUDNESS, 0);
  EXPECT_TRUE(ShowsOff("loud"));
  EXPECT_EQ(g_McuSettings[MCU_SETTING_LOUDNESS], 0);
  EXPECT_TRUE(Mcu().empty()) << "a report sends nothing";
}

TEST_F(GeneralSettingsTest, AWallpaperChangeRedrawsThePageOnTheNewWallpaper) {
  OpenPage();
  WriteWallpaper(3);
  WriteConfig(3, 100);
  Send(WM_USER_SKINCHANGE, 3);
  EXPECT_TRUE(Shows(kBareWallpaper.x, kBareWallpaper.y, WallpaperColor(3)));
  EXPECT_TRUE(ShowsOn("set4"));
  EXPECT_TRUE(ShowsOff("set1"));
  Touch("set1");
  EXPECT_TRUE(ShowsOn("set1"));
  Touch("set1");
  EXPECT_TRUE(ShowsOff("set1")) << "the background copy has the new wallpaper's panel";
}

TEST_F(GeneralSettingsTest, TheTimeButtonOpensTheTimeSettingScreenOverThePage) {
  WriteTimeSkin();
  OpenPage();
  Mcu();
  Touch("time");
  CTimeSetDlg* time = InFront<CTimeSetDlg>();
  ASSERT_NE(time, nullptr);
  EXPECT_NE(g_pTimeSkin, nullptr) << "its record is built from time.xml";
  EXPECT_EQ(Mcu(), Beep());
  const HWND hwnd = time->GetSafeHwnd();
  ::PostMessageW(hwnd, WM_USER_HIDEWINDOW, 0, 0);
  m_ui.Idle();
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(InFront<CGeneralSettings>(), m_page);
}

}  // namespace
}  // namespace settings_test
