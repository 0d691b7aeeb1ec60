// The skinned dialog base as a person and its program see it: pixels of the composed screen and
// what the screen asks of its program's host, for a small screen derived from it, on the manual
// clock. What the shell's and the phone program's hosts make of those requests is tested with them.
#include "hu/clock.h"
#include "hu/input.h"
#include "hu/screen.h"
#include "platform/testing/temp_device_root.h"
#include "platform/testing/test_bitmaps.h"
#include "platform/testing/ui_thread.h"
#include "skin/CeBasicDlg.h"
#include "skin/main_skin.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"
#include "skin/skin_host.h"
#include "skin/testing/title_bar.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using hu::testing::UiThread;
using hu::testing::WriteBmp;
using namespace skin_test;
using Calls = std::vector<std::string>;

// The screen picture is filled with this one colour, so a title strip pixel that still has it has
// had nothing drawn over it.
constexpr COLORREF kStripColor = RGB(20, 30, 60);
COLORREF DigitColor(int digit) { return VolumeDigitColor(digit); }

// The messages the shell's screens compare, as the shell numbers them; this folder knows nothing of the shell.
constexpr UINT kClockTick = 0x4472;
constexpr UINT kVolumeChange = 0x4474;

constexpr const char* kScreenPicture = "\\ResidentFlash2\\app\\UI800480\\test\\screen.bmp";

// What the screens ask of their program; a press's announcement is counted apart.
class CRecordingHost : public CSkinHost {
public:
  void Beep() override { calls.push_back("beep"); }
  void SendHomeKey() override { calls.push_back("home"); }
  void SendTouchPoint(BOOL bUp, int x, int y) override {
    calls.push_back(std::string(bUp ? "release " : "press ") + std::to_string(x) + " " + std::to_string(y));
  }
  void SendVolumeKey() override { calls.push_back("volume"); }
  void AnnounceTouch() override { ++announced; }
  BOOL TitleClockShown() const override { return clock; }
  void PrepareFirstScreen() override {}
  void ScreenEnded(const char* pszName) override { calls.push_back(std::string("ended ") + pszName); }
  const SkinProgramForm& Form() const override {
    static constexpr SkinProgramForm kForm{TRUE, TRUE, TRUE};
    return kForm;
  }

  // Hands over the calls and empties the list, so each expectation covers only what happened since
  // the previous Take.
  Calls Take() { return std::exchange(calls, {}); }

  Calls calls;
  int announced = 0;
  BOOL clock = FALSE;
};

// Command ids in the order the screens handled them. It is global because the screens have no link
// to the fixture, and SetUp empties it.
std::vector<UINT> g_fired;

class CTestScreen : public CCeBasicDlg {
public:
  explicit CTestScreen(const char* name) noexcept : CCeBasicDlg(nullptr, 170, name, kScreenPicture) {}

protected:
  // The two drawing messages are acted on first and then still passed to the base like any other
  // message.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kClockTick) DrawClock();
    if (message == kVolumeChange) DrawVolume();
    return CCeBasicDlg::WindowProc(message, wParam, lParam);
  }
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt) { CCeBasicDlg::OnLButtonDown(nFlags, pt); }
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt) {
    CCeBasicDlg::OnLButtonUp(nFlags, pt);
    // The base must process the release first, since that is what leaves a button to take. NULL
    // means the release fired nothing, so there is neither a beep nor a command.
    if (SkinButton* button = TakeReleasedTitleButton()) {
      Beep();
      // The command is posted, so it is handled after this handler has returned; the beep
      // therefore comes before the home key.
      PostMessage(WM_COMMAND, static_cast<WPARAM>(button->nID));
    }
  }
  afx_msg void OnTitleCommand(UINT id) {
    g_fired.push_back(id);
    // Only the home button goes on to the base's action; 10201 is just recorded.
    if (id == 10200) OnBtnHome();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestScreen, CCeBasicDlg)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_COMMAND_RANGE(10200, 10201, &CTestScreen::OnTitleCommand)
END_MESSAGE_MAP()

class BasicDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(BuildTitleBarSkin(m_root.Path()));
    WriteBmp(m_root.Path() / "ResidentFlash2/app/UI800480/test/screen.bmp", 800, 480, kStripColor);
    MakeTitleBarImages();
    // These globals outlive a test and several tests change them, so each one starts from a known
    // language, sound, reversing state and volume.
    g_nLanguage = 0;
    g_bMute = FALSE;
    g_bBacksight = FALSE;
    StoreVolume(0);
    // Installed before a test can open a screen, so that the recording covers everything a screen
    // asks for.
    InstallSkinHost(&m_host);
    g_fired.clear();
  }
  void TearDown() override {
    // Screens go first, while the recording host and the title bitmaps they use still exist.
    for (CTestScreen* screen : m_screens)
      m_ui.Run([&] {
        screen->DestroyWindow();
        delete screen;
      });
    // The installed pointer refers to a member of this fixture, so it has to be replaced before
    // the fixture is destroyed.
    InstallSkinHost(nullptr);
    FreeTitleBarSkin();
    hu::clock::UseReal();
  }

  CTestScreen* Open(const char* name) {
    auto* screen = new CTestScreen(name);
    // Registering the screen hands its deletion to TearDown. A test that deletes one itself must
    // also take it out of this list.
    m_screens.push_back(screen);
    m_ui.Run([&] {
      screen->Create(170);
      screen->SendMessage(WM_SHOWWINDOW, SW_SHOW);
    });
    return screen;
  }
  // As the screens' owners show (5) and hide (0) them.
  void Show(CTestScreen* screen, int command) {
    m_ui.Run([&] { screen->SendMessage(WM_SHOWWINDOW, command); });
  }
  void Hide(CTestScreen* screen) { Show(screen, 0); }
  void Send(CTestScreen* screen, UINT message) {
    m_ui.Run([&] { screen->SendMessage(message); });
  }

  void Press(int x, int y) {
    hu::input::Press(x, y);
    m_ui.Idle();
  }
  void Tap(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  // The time the release took on the screen's clock.
  uint64_t Release(int x, int y) {
    // The difference is read from the manual clock, so tests can expect an exact duration and not
    // just a lower bound.
    const uint64_t before = hu::clock::NowMs();
    hu::input::Release(x, y);
    m_ui.Idle();
    return hu::clock::NowMs() - before;
  }

  // The row is chosen first, then the column. Pixels hold red in the high byte, the reverse of a
  // COLORREF, which is why expected colours go through Pixel().
  static uint32_t At(int x, int y) { return hu::screen::Compose().Row(y)[x]; }
  // The horizontal middle of the clock's white text in the title strip, or -1 without any.
  static int WhiteTextMiddle(int left, int right) {
    const hu::Surface frame = hu::screen::Compose();
    int first = -1, last = -1;
    for (int x = left; x < right; ++x)
      for (int y = 0; y < 60; ++y) {
        const uint32_t p = frame.Row(y)[x];
        // All three channels must exceed 200, which leaves out the strip colour (20, 30, 60) and
        // the button colours; the back button's red and green are exactly 200.
        if ((p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) > 200) {
          if (first < 0) first = x;
          last = x;
          // One bright pixel is enough to count the column. Only the outermost columns matter:
          // text from 600 to 640 has its middle at 620.
          break;
        }
      }
    return first < 0 ? -1 : (first + last) / 2;
  }

  hu::testing::TempDeviceRoot m_root;
  CRecordingHost m_host;
  UiThread m_ui;                        // drives the manual clock: a screen's sleep there moves it on at once
  std::vector<CTestScreen*> m_screens;  // destroyed on the UI thread
};

TEST_F(BasicDlgTest, TitleStripAndButtonsFromTheSkin) {
  Open("radio");
  EXPECT_EQ(At(740, 30), Pixel(kTopUp));
  EXPECT_EQ(At(60, 30), Pixel(kBackUp));
  EXPECT_EQ(At(400, 65), Pixel(kStripColor));
  EXPECT_EQ(WhiteTextMiddle(540, 690), -1) << "no clock while the title-bar clock is off";
}

TEST_F(BasicDlgTest, ScreensWithoutTitleStripShowNone) {
  // Apart from the name, this screen is opened just as "radio" is, with the same picture and
  // bitmaps, so it is the name that leaves out the strip.
  Open("video");
  EXPECT_NE(At(740, 30), Pixel(kTopUp));
  EXPECT_NE(At(400, 65), Pixel(kStripColor));
}

TEST_F(BasicDlgTest, ClockFirstInTheTitleBarThenEveryTickWithABlinkingColon) {
  m_host.clock = TRUE;
  CTestScreen* screen = Open("radio");
  // The first drawing is centred at 630 and the ticks at 620, further apart than the tolerance of
  // 3, so the two cannot be confused.
  EXPECT_NEAR(WhiteTextMiddle(540, 690), 630, 3);

  auto colonShows = [] {
    const hu::Surface frame = hu::screen::Compose();
    // Nine columns around the middle at 620, where the colon stands. Any bright pixel there counts
    // as a visible colon.
    for (int x = 616; x <= 624; ++x)
      for (int y = 10; y < 50; ++y)
        if ((frame.Row(y)[x] & 0xFF) > 200) return true;
    return false;
  };
  Send(screen, kClockTick);
  EXPECT_NEAR(WhiteTextMiddle(540, 690), 620, 3);
  EXPECT_TRUE(colonShows());
  Send(screen, kClockTick);
  // The middle stays at 620 without the colon, so the digits do not move as it blinks.
  EXPECT_NEAR(WhiteTextMiddle(540, 690), 620, 3);
  EXPECT_FALSE(colonShows());
}

TEST_F(BasicDlgTest, ClockTickDrawsEvenWithTheTitleBarClockOff) {
  CTestScreen* screen = Open("radio");
  // The host's clock flag is still FALSE here, so the text can only come from the tick.
  Send(screen, kClockTick);
  EXPECT_NEAR(WhiteTextMiddle(540, 690), 620, 3);
}

TEST_F(BasicDlgTest, VolumeDigitsWhereTheScreenDrawsThem) {
  struct Case {
    const char* name;
    int language;
    int x0;
  } screens[] = {
      {"touchtip", 0, 460}, {"BTSettings", 0, 235}, {"callrecord", 0, 235}, {"function", 0, 260},
      {"video", 0, 260},    {"dail", 0, 210},       {"dail", 1, 210},       {"wheel", 0, 260},
      {"touchtip", 1, 260}, {"logo", 1, 260},       {"radio", 0, 225},      {"BTSettings", 1, 225},
  };
  // From 0 no tens digit is drawn, yet 7 appears as 07. Muting removes both digits and changes the
  // icon.
  struct Volume {
    int value;
    BOOL mute;
    int tens;  // -1: no digit
    int units;
  } volumes[] = {{0, FALSE, -1, 0}, {7, FALSE, 0, 7}, {40, FALSE, 4, 0}, {25, TRUE, -1, -1}};
  for (const Case& c : screens) {
    // The language is set before the screen is opened, because the same name can have another
    // position under another language: "touchtip" draws at 460 under 0 and at 260 under 1.
    g_nLanguage = c.language;
    CTestScreen* screen = Open(c.name);
    for (const Volume& v : volumes) {
      SCOPED_TRACE(std::string(c.name) + " lan " + std::to_string(c.language) + " volume " + std::to_string(v.value));
      StoreVolume(v.value);
      g_bMute = v.mute;
      Send(screen, kVolumeChange);
      // The three points lie inside the icon, the tens digit and the units digit. For "radio",
      // starting at 225, they are x 230, 263 and 283.
      EXPECT_EQ(At(c.x0 + 5, 20), Pixel(v.mute ? kMuteIcon : kVolumeIcon));
      EXPECT_EQ(At(c.x0 + 38, 35), v.tens < 0 ? Pixel(kStripColor) : Pixel(DigitColor(v.tens)));
      EXPECT_EQ(At(c.x0 + 58, 35), v.units < 0 ? Pixel(kStripColor) : Pixel(DigitColor(v.units)));
    }
    // The last volume of the list leaves mute on; it is cleared so that the next screen does not
    // open muted.
    g_bMute = FALSE;
    Hide(screen);
  }
}

TEST_F(BasicDlgTest, VolumeOutsideItsRangeIsHeldWithinIt) {
  CTestScreen* screen = Open("radio");
  // 99 and 1000 are both held at 40 and show 4 and 0, while -3 is held at 0 and shows a single 0.
  for (auto [given, tens, units] : {std::tuple{99, 4, 0}, std::tuple{-3, -1, 0}, std::tuple{1000, 4, 0}}) {
    StoreVolume(given);
    Send(screen, kVolumeChange);
    EXPECT_EQ(At(225 + 38, 35), tens < 0 ? Pixel(kStripColor) : Pixel(DigitColor(tens))) << given;
    EXPECT_EQ(At(225 + 58, 35), Pixel(DigitColor(units))) << given;
  }
  // A value written past the store draws no digit rather than an image that is not there.
  g_nVolume = 400;
  Send(screen, kVolumeChange);
  EXPECT_EQ(At(225 + 5, 20), Pixel(kVolumeIcon));
  EXPECT_EQ(At(225 + 38, 35), Pixel(kStripColor));
  EXPECT_EQ(At(225 + 58, 35), Pixel(kStripColor));
}

TEST_F(BasicDlgTest, HomeButtonPressShowsDownAndReleaseBeepsAndSendsTheHomeKey) {
  Open("radio");
  Press(682, 30);  // 8 pixels left of the button still presses it
  EXPECT_EQ(At(740, 30), Pixel(kTopDown));
  EXPECT_EQ(Release(740, 30), 50u) << "the down image shows for 50 ms";
  EXPECT_EQ(At(740, 30), Pixel(kTopUp));
  // The list holds one beep, so the press itself made none; the beep and the home key both follow
  // the release.
  EXPECT_EQ(m_host.Take(), (Calls{"beep", "home"}));
  EXPECT_EQ(g_fired, (std::vector<UINT>{10200}));
}

TEST_F(BasicDlgTest, PressOutsideATitleButtonOrReleasedElsewhereFiresNothing) {
  Open("radio");
  // The button ends at y 60. The margin that accepts a press 8 pixels to its left does not extend
  // 2 pixels below it.
  Tap(740, 62);  // 2 pixels below the button
  Press(740, 30);
  // No time passes because a release away from the button skips the 50 ms for which the down image
  // is shown.
  EXPECT_EQ(Release(400, 300), 0u);
  EXPECT_EQ(At(740, 30), Pixel(kTopUp));
  EXPECT_TRUE(g_fired.empty());
  EXPECT_TRUE(m_host.Take().empty());
}

TEST_F(BasicDlgTest, PressLeftPendingByAHiddenScreenNeverFiresOnAnotherNorBlocksIt) {
  CTestScreen* first = Open("radio");
  Press(740, 30);
  Hide(first);  // the screen leaves before its button is released
  Open("cd");
  // This press is away from the second screen's buttons, so its release over the home button must
  // not complete the press the first screen left behind.
  Press(400, 300);
  Release(740, 30);
  EXPECT_TRUE(g_fired.empty());
  EXPECT_TRUE(m_host.Take().empty());
  EXPECT_EQ(At(740, 30), Pixel(kTopUp));
  // The press the first screen never saw released does not keep this one from pressing the button.
  Press(740, 30);
  EXPECT_EQ(At(740, 30), Pixel(kTopDown));
  Release(740, 30);
  EXPECT_EQ(g_fired, (std::vector<UINT>{10200}));
}

TEST_F(BasicDlgTest, APressHeldOnOneScreenSurvivesAnotherScreenGoing) {
  CTestScreen* other = Open("setup");
  Open("radio");
  Press(740, 30);
  // Hiding a screen may drop only that screen's own press, not one held on another.
  Hide(other);  // the owner hides another screen while the finger is down on this one
  Release(740, 30);
  EXPECT_EQ(g_fired, (std::vector<UINT>{10200})) << "the held press fires on its release";
}

TEST_F(BasicDlgTest, VolumeTapSendsTheVolumeKeyOnlyOnceTheIndicatorIsShown) {
  g_nLanguage = 1;
  CTestScreen* screen = Open("wheel");
  Tap(240, 30);
  // The tap area becomes active only with the first drawing, so the same point that does nothing
  // here sends the key further down.
  EXPECT_TRUE(m_host.Take().empty()) << "not drawn yet";
  Send(screen, kVolumeChange);
  Tap(205, 30);  // drawn from 260, but on this screen the tap area starts at 230
  EXPECT_TRUE(m_host.Take().empty());
  Tap(240, 30);
  EXPECT_EQ(m_host.Take(), (Calls{"volume"}));
}

TEST_F(BasicDlgTest, EveryPressIsAnnouncedButOnTheAvInputAndWhileReversing) {
  CTestScreen* radio = Open("radio");
  Tap(400, 300);
  EXPECT_EQ(m_host.announced, 1);
  // The count is never reset in this test, so a value still at 1 means the tap was not announced.
  g_bBacksight = TRUE;
  Tap(400, 300);
  EXPECT_EQ(m_host.announced, 1);
  g_bBacksight = FALSE;
  Hide(radio);
  Open("avin");
  Tap(400, 300);
  EXPECT_EQ(m_host.announced, 1);
}

TEST_F(BasicDlgTest, TouchesBeepOnPressAndGoToTheHostWithTheirPoint) {
  CTestScreen* screen = Open("radio");
  screen->SendTouch(FALSE, 300, 260);
  screen->SendTouch(TRUE, 799, 479);
  // The press is beeped before it is passed on, and the release goes out without a beep. The
  // second point is the last pixel of an 800 by 480 screen.
  EXPECT_EQ(m_host.Take(), (Calls{"beep", "press 300 260", "release 799 479"}));
}

TEST_F(BasicDlgTest, TheHostHearsEachScreenEnd) {
  CTestScreen* screen = Open("radio");
  m_ui.Run([&] {
    screen->DestroyWindow();
    delete screen;
  });
  // The screen is already deleted, so the list is emptied to keep TearDown from destroying it
  // again.
  m_screens.clear();
  EXPECT_EQ(m_host.Take(), (Calls{"ended radio"}));
}

TEST_F(BasicDlgTest, PaintsAreAnsweredOnce) {
  CTestScreen* screen = Open("radio");
  int paints = 0;
  m_ui.Run([&] {
    screen->Invalidate();
    MSG msg;
    // Windows keeps producing WM_PAINT until the window's invalid area is validated. The limit of
    // 5 ends the loop if a paint does not do so, and the count then shows it.
    while (PeekMessageW(&msg, screen->m_hWnd, WM_PAINT, WM_PAINT, PM_REMOVE) && paints < 5) {
      ++paints;
      DispatchMessageW(&msg);
    }
  });
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(At(740, 30), Pixel(kTopUp));
}

}  // namespace
