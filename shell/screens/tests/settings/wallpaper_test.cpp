// The wallpaper screen on the manual clock: the preview half a second after a thumbnail's release,
// the shell's wallpaper and the screen's own kept apart, the choice made the shell's on leaving (or
// kept when the screen goes without a leave message), the pages, power off and reverse gear.
#include <Unziplib.h>
#include "settings_fixture.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/settings/SkinDlg.h"
#include "shell/screens/settings/SkinLoading.h"
#include "skin/skin_doc.h"
#include "skin/testing/screen_probe.h"

namespace settings_test {
namespace {

// The frame a test expects in Mcu() when the screen has answered a touch; silence is checked as an
// empty Mcu() instead.
Bytes Beep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }

// Green alone tells the pictures apart: thumbnail 2 is 25 and thumbnail 12 is 125. It stays within
// a byte up to i = 25.
inline COLORREF Thumb(int i) { return RGB(200, 10 * i + 5, 100); }
constexpr COLORREF kBar = RGB(27, 37, 48);
constexpr COLORREF kLoading = RGB(90, 90, 20);
// Both the skin's buttons and the tests' taps use these rectangles, so the two cannot drift apart.
constexpr RECT kPrev{240, 409, 390, 471}, kNext{410, 409, 560, 471};
// Beside the thumbnails: the wallpaper behind them.
constexpr POINT kBareWallpaper{20, 300};

// Where the thumbnail in place k (0..5) of the page shown lies.
RECT Place(int k) {
  // Three columns 230 apart and two rows: k = 5 gives left 60 + 460 = 520 and top 245. The 179 by
  // 109 size matches the thumbnail pictures written in SetUp.
  const int left = 60 + 230 * (k % 3), top = k < 3 ? 90 : 245;
  return RECT{left, top, left + 179, top + 109};
}

class WallpaperTest : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    TestSkin skin(Root(), "skin", "skin");
    skin.Button("prev", 10980, kPrev, Up(0), Down(0)).Button("next", 10981, kNext, Up(1), Down(1));
    skin.Image("title", 800, 480, kScreenTop).Image("loadingbmp", 576, 160, kLoading);
    skin.Image("barbmp", 800, 81, kBar).Image("bgbmp", 760, 330, kSystemPanel);
    for (int i = 0; i < SKIN_THUMB_COUNT; ++i) skin.Image("skin" + std::to_string(i), 179, 109, Thumb(i));
    skin.Write();
    // The record is built from the skin on disk, so skin.Write() has to come first.
    ASSERT_TRUE(BuildSkinRecord(g_pWallpaperSkin));
    // Just the wallpapers the tests preview: 2 and 4 on the first page, and 8, which is place 2 of
    // the second page (6 + 2).
    for (int i : {2, 4, 8}) WriteWallpaper(i);
    g_hWallpaper = UnZipFile(0);
  }
  // The skin record outlives the base teardown; several tests end without calling Close().
  void TearDown() override {
    SettingsFixture::TearDown();
    DeleteSkinRecord(g_pWallpaperSkin);
  }
  // Mcu() and Take() hand over what has gathered and empty it, so dropping both results here
  // leaves each test with only the frames and messages it causes itself.
  void OpenSkin() {
    m_skin = Open<CSkinDlg>(IDD_SKIN);
    m_ui.Run([&] { m_skin->ShowWindow(SW_SHOW); });
    Mcu();
    m_spy.Take();
  }
  void Touch(const RECT& r) {
    const POINT p = Centre(r);
    Tap(p.x, p.y);
  }
  // A thumbnail tapped and the half second waited.
  void Preview(int place) {
    Touch(Place(place));
    Advance(500);
  }
  static bool WallpaperShown(COLORREF c) { return Shows(kBareWallpaper.x, kBareWallpaper.y, c); }

  WallpaperProbe Probe() const { return WallpaperProbe(*m_skin); }

  // Set by OpenSkin and not cleared by Close, so after a Close neither this nor Probe() may be
  // used until OpenSkin has run again.
  CSkinDlg* m_skin = nullptr;
};

TEST_F(WallpaperTest, AThumbnailReleasedOverItselfShowsItsWallpaperHalfASecondLater) {
  OpenSkin();
  EXPECT_TRUE(WallpaperShown(kWallpaper));
  EXPECT_TRUE(Shows(Place(2).left + 5, Place(2).top + 5, Thumb(2)));
  EXPECT_TRUE(Shows(10, 420, kBar));
  Touch(Place(2));
  EXPECT_TRUE(Mcu().empty()) << "the tap itself is silent";
  // 499 and then 1 pin the delay to exactly 500 ms from the release, which is also why Preview can
  // advance by just 500.
  Advance(499);
  EXPECT_TRUE(WallpaperShown(kWallpaper));
  Advance(1);
  EXPECT_TRUE(WallpaperShown(WallpaperColor(2)));
  EXPECT_TRUE(Shows(Place(2).left + 5, Place(2).top + 5, Thumb(2))) << "the thumbnails over it";
  EXPECT_EQ(Mcu(), Beep());
  EXPECT_EQ(Probe().Wallpaper(), 2);
  EXPECT_EQ(ConfigInt("mainbmpindex"), 0) << "nothing stored yet";
  EXPECT_TRUE(m_spy.Take(WM_USER_SKINCHANGE).empty());
}

// Two ways to lose a preview: the finger slides off before the release, or a second press lands
// 300 ms into the wait. The 1000 ms afterwards would let a timer left running show itself, and the
// empty Mcu() proves there was no beep either.
TEST_F(WallpaperTest, AReleaseElsewhereOrANewPressBeforeTheHalfSecondShowsNothing) {
  OpenSkin();
  const POINT thumb = Centre(Place(2));
  Press(thumb.x, thumb.y);
  Release(kBareWallpaper.x, kBareWallpaper.y);
  Advance(1000);
  EXPECT_TRUE(WallpaperShown(kWallpaper));
  Touch(Place(2));
  Advance(300);
  Tap(kBareWallpaper.x, kBareWallpaper.y);
  Advance(1000);
  EXPECT_TRUE(WallpaperShown(kWallpaper));
  EXPECT_TRUE(Mcu().empty());
}

TEST_F(WallpaperTest, ThePreviewGivesTheShellAndTheScreenAWallpaperEach) {
  OpenSkin();
  Preview(2);
  // The second preview makes both sides replace a bitmap they already took from the first.
  Preview(4);
  ASSERT_NE(g_hWallpaper, nullptr);
  EXPECT_NE(g_hWallpaper, skin_test::ScreenProbe(*m_skin).Wallpaper());
  EXPECT_EQ(Colour(g_hWallpaper), WallpaperColor(4));
  EXPECT_EQ(Colour(skin_test::ScreenProbe(*m_skin).Wallpaper()), WallpaperColor(4));
  Close();
  BITMAP info{};
  // GetObjectW returns 0 for a deleted handle, so this fails if closing the screen frees the
  // shell's bitmap.
  EXPECT_NE(GetObjectW(g_hWallpaper, sizeof info, &info), 0) << "the shell's survives the screen";
  EXPECT_EQ(Colour(g_hWallpaper), WallpaperColor(4));
}

// The disc modes destroy the screen without telling it to leave first.
TEST_F(WallpaperTest, AScreenDestroyedWithoutALeaveMessageKeepsWhatItShowed) {
  OpenSkin();
  Preview(4);
  Close();
  EXPECT_EQ(g_nWallpaper, 4);
  EXPECT_EQ(ConfigInt("mainbmpindex"), 4);
  EXPECT_EQ(m_spy.Take(WM_USER_SKINCHANGE).size(), 1u);
}

TEST_F(WallpaperTest, LeavingMakesThePreviewTheShellsUnderTheLoadingScreen) {
  OpenSkin();
  Preview(2);
  bool coveredThen = false;
  int storedThen = -1;
  // The state has to be sampled while the announcement is being delivered: once Send returns, the
  // loading screen is hidden again.
  m_spy.m_onNote = [&](const Note& note) {
    if (note.message != WM_USER_SKINCHANGE) return;
    // The 576 by 160 picture is centred on 800 by 480: (800 - 576) / 2 = 112 and (480 - 160) / 2 =
    // 160. The 5 steps inside its edge.
    coveredThen = InFront<CSkinLoading>() != nullptr && Shows(112 + 5, 160 + 5, kLoading);
    storedThen = ConfigInt("mainbmpindex");
  };
  Send(WM_USER_HIDEWINDOW);
  // The callback holds references to this test's locals and must not outlive them.
  m_spy.m_onNote = nullptr;
  EXPECT_EQ(m_spy.Take(WM_USER_SKINCHANGE).front().wParam, 2u);
  EXPECT_TRUE(coveredThen);
  EXPECT_EQ(storedThen, 2) << "stored before it was announced";
  EXPECT_EQ(g_nWallpaper, 2);
  EXPECT_FALSE(m_skin->IsWindowVisible());
  ASSERT_NE(Probe().Loading(), nullptr);
  EXPECT_FALSE(Probe().Loading()->IsWindowVisible());
  Send(WM_USER_HIDEWINDOW);
  EXPECT_TRUE(m_spy.Take(WM_USER_SKINCHANGE).empty()) << "only while shown";

  Close();
  // The shell's wallpaper is now 2 and the reopened screen previews nothing, so leaving changes
  // nothing and the loading screen is not even created.
  OpenSkin();
  Send(WM_USER_HIDEWINDOW);
  EXPECT_TRUE(m_spy.Take(WM_USER_SKINCHANGE).empty()) << "the wallpaper in use: nothing to do";
  EXPECT_EQ(Probe().Loading(), nullptr);
}

TEST_F(WallpaperTest, ThePagesSlideAndOnlyThePageShownAnswers) {
  OpenSkin();
  // On the first page the button still beeps, but the page stays at 1.
  Touch(kPrev);
  EXPECT_EQ(Probe().Page(), 1);
  EXPECT_EQ(Mcu(), Beep());
  Touch(kNext);
  EXPECT_EQ(Probe().Page(), 2);
  // Place k of page p shows thumbnail 6 * (p - 1) + k, so page 2 runs from 6 to 11 and page 3
  // starts at 12.
  EXPECT_TRUE(Shows(Place(0).left + 5, Place(0).top + 5, Thumb(6)));
  EXPECT_TRUE(Shows(Place(5).left + 5, Place(5).top + 5, Thumb(11)));
  EXPECT_TRUE(Shows(10, 420, kBar)) << "the bar again after the press";
  Preview(2);
  EXPECT_EQ(Probe().Selected(), 8);
  EXPECT_TRUE(WallpaperShown(WallpaperColor(8)));
  Touch(kNext);
  // One press more than there are pages: the page is held at 3.
  Touch(kNext);
  EXPECT_EQ(Probe().Page(), 3);
  EXPECT_TRUE(Shows(Place(0).left + 5, Place(0).top + 5, Thumb(12)));
  Touch(kPrev);
  EXPECT_EQ(Probe().Page(), 2);
  EXPECT_TRUE(Shows(Place(3).left + 5, Place(3).top + 5, Thumb(9)));
}

TEST_F(WallpaperTest, PowerOffStoresThePreviewWithoutAnnouncingIt) {
  OpenSkin();
  Preview(4);
  // Unlike leaving, this sets and stores the choice but sends no WM_USER_SKINCHANGE.
  Send(ON_COM_ACC_ONOFF);
  EXPECT_EQ(g_nWallpaper, 4);
  EXPECT_EQ(ConfigInt("mainbmpindex"), 4);
  EXPECT_TRUE(m_spy.Take(WM_USER_SKINCHANGE).empty());
}

TEST_F(WallpaperTest, BackAppliesTheChoiceAndGoesHomeAndReverseGearTakesTheLoadingScreenAway) {
  OpenSkin();
  Preview(2);
  // Drops the preview's beep, so that the comparison below sees only what the command sends.
  Mcu();
  Send(WM_COMMAND, 10200);
  EXPECT_EQ(m_spy.Take(WM_USER_SKINCHANGE).size(), 1u);
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_KEY, {1, 13}));
  // Leaving hides the loading screen but keeps the object; checking that here shows that the null
  // below comes from the reverse-gear message.
  ASSERT_NE(Probe().Loading(), nullptr);
  Send(WM_USER_BACKSIGHT);
  EXPECT_EQ(Probe().Loading(), nullptr);
}

}  // namespace
}  // namespace settings_test
