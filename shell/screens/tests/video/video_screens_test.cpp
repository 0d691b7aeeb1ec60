// The TV, AV-input and DVD screens alone: every touch to the MCU with its exact frames, the
// no-signal indication of each screen's own input, what a hidden screen ignores, and the audio
// page that the TV screen runs modally until it closes, or until the TV screen is hidden.
#include "hu/clock.h"
#include "libs/ini/program_settings.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/sources/ATVDlg.h"
#include "shell/screens/sources/AVInDlg.h"
#include "shell/screens/sources/DvdDlg.h"
#include "shell/screens/sources/FunctionDlg.h"
#include "shell/testing/ScreenFixture.h"
#include "shell/testing/TestSkin.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"

namespace video_test {
namespace {

using namespace screen_test;

// Tests count this colour pixel by pixel, so it has to differ from the wallpaper that Plain looks
// for.
constexpr COLORREF kNoSignalPicture = RGB(200, 40, 40);
constexpr RECT kTvNoSignalCell{280, 195, 540, 245};
// The cell is 390 by 190, exactly the size of the picture the AV-input test puts in the skin, so a
// full count of the picture's colour means it fills the cell with no offset.
constexpr RECT kAvNoSignalCell{210, 160, 600, 350};

const Bytes kBeep = McuFrame(COM_CPU_TO_MCU_BEEP);
const Bytes kNoSignal = McuFrame(COM_CPU_TO_MCU_NOSIGNAL);

// Each coordinate goes high byte first: 799 is 0x031F and travels as 0x03, 0x1F. The last byte is
// 1 for a press and 0 for a release.
Bytes Touch(int x, int y, BYTE pressed) {
  return McuFrame(COM_CPU_TO_MCU_TOUCH, {static_cast<BYTE>(x >> 8), static_cast<BYTE>(x & 0xFF),
                                         static_cast<BYTE>(y >> 8), static_cast<BYTE>(y & 0xFF), pressed});
}
// Takes coordinates that are already scaled, so the expected numbers stand in the test itself
// instead of being worked out by a second copy of the formula. There is no pressed byte.
Bytes TvTouch(int x, int y) {
  return McuFrame(COM_CPU_TO_MCU_TVTOUCH, {static_cast<BYTE>(x >> 8), static_cast<BYTE>(x & 0xFF),
                                           static_cast<BYTE>(y >> 8), static_cast<BYTE>(y & 0xFF)});
}
// In these tests state 1 reports a missing signal, 0 takes the indication away, and 2 stands for a
// state that must change nothing.
Bytes Signal(BYTE input, BYTE state) { return McuFrame(COM_MCU_TO_CPU_VIDEOSIGNAL, {input, state}); }
constexpr BYTE kAvInput = 0x80, kTvInput = 0x81;

class VideoScreens : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    g_bBacksight = FALSE;
    g_nLanguage = 0;
  }
  // The base class goes first because it destroys the screen; the skin records are deleted only
  // when no screen is left that could still draw from them.
  void TearDown() override {
    ScreenFixture::TearDown();
    g_bBacksight = FALSE;
    DeleteSkinRecord(g_pAvinSkin);
    DeleteSkinRecord(g_pFunctionSkin);
  }
  // Opens a screen and brings it to the front, painted. The fixture remembers one screen at a
  // time, so a test that shows several must call Close before the next Show.
  template <class Screen>
  Screen* Show(UINT nTemplate) {
    Screen* screen = Open<Screen>(nTemplate);
    m_ui.Run([&] {
      screen->ShowWindow(SW_SHOW);
      screen->SetForegroundWindow();
      screen->UpdateWindow();
    });
    // Throws away whatever opening the screen sent, so that a test's first look at the line holds
    // only what the test caused.
    Mcu();
    return screen;
  }
  // One pure white pixel is enough: this tells that something was written in the cell, not which
  // text.
  static bool TextIn(const RECT& r) {
    return AnyPixel(r, [](uint32_t p) { return p == Pixel(RGB(255, 255, 255)); });
  }
  // Holds only when every pixel of the cell is wallpaper, so a leftover of an earlier indication
  // fails it.
  static bool Plain(const RECT& r) {
    return CountPixels(r, Pixel(kWallpaper)) == (r.right - r.left) * (r.bottom - r.top);
  }
};

TEST_F(VideoScreens, TheTvSendsEveryTouchAsAPointAndScaledForItsModuleAndBeepsOnTheRelease) {
  Show<CATVDlg>(IDD_ATV);
  // The scaled values fit x * 255 / 800 and y * 255 / 480, rounded down: 300 gives 95.6 and so 95,
  // 100 gives 53.1 and so 53, and the far corner gives 254 on both axes.
  struct Case {
    POINT at;
    POINT scaled;
  } cases[] = {{{799, 479}, {254, 254}}, {{0, 0}, {0, 0}}, {{400, 240}, {127, 127}}, {{300, 100}, {95, 53}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x);
    Press(c.at.x, c.at.y);
    EXPECT_EQ(Mcu(), Join({Touch(c.at.x, c.at.y, 1), TvTouch(c.scaled.x, c.scaled.y)}));
    Release(c.at.x, c.at.y);
    EXPECT_EQ(Mcu(), Join({kBeep, Touch(c.at.x, c.at.y, 0)}));
  }
  // Needs no restoring: the fixture's SetUp fills in the settings anew for each test.
  g_McuSettings[MCU_SETTING_KEYBEEP] = 0;
  Tap(10, 20);
  EXPECT_EQ(Mcu(), Join({Touch(10, 20, 1), TvTouch(3, 10), Touch(10, 20, 0)})) << "the beep follows its setting";
}

TEST_F(VideoScreens, TheAvInputAndTheDvdBeepOnThePressAndSendThePoint) {
  for (bool dvd : {false, true}) {
    SCOPED_TRACE(dvd ? "DVD" : "AV input");
    if (dvd)
      Show<CDvdDlg>(IDD_DVD);
    else
      Show<CAVInDlg>(IDD_AVIN);
    // The press and the release are at different points, so a release that repeated the pressed
    // point would be caught.
    Press(799, 479);
    EXPECT_EQ(Mcu(), Join({kBeep, Touch(799, 479, 1)}));
    Release(600, 20);
    EXPECT_EQ(Mcu(), Touch(600, 20, 0)) << "the release where the finger left";
    Close();
  }
}

TEST_F(VideoScreens, TheDvdComesToTheFrontAsItIsMadeAndHidesOnTheLeaveMessage) {
  // Open is used instead of Show, which would bring the screen to the front itself and hide
  // whether the screen does so on its own.
  CDvdDlg* dvd = Open<CDvdDlg>(IDD_DVD);
  EXPECT_EQ(::GetForegroundWindow(), dvd->GetSafeHwnd());
  m_ui.Run([&] { dvd->SendMessage(WM_SHOWWINDOW, SW_SHOW); });
  FromMcu({Signal(kAvInput, 1), Signal(kTvInput, 1)});
  EXPECT_TRUE(Mcu().empty()) << "no input of its own";
  Send(WM_USER_HIDEWINDOW, 0);
  EXPECT_FALSE(Visible(dvd));
}

TEST_F(VideoScreens, WhileTheCameraShowsNoTouchReachesTheMcu) {
  for (int screen : {0, 1, 2}) {
    SCOPED_TRACE(screen);
    if (screen == 0)
      Show<CATVDlg>(IDD_ATV);
    else if (screen == 1)
      Show<CAVInDlg>(IDD_AVIN);
    else
      Show<CDvdDlg>(IDD_DVD);
    g_bBacksight = TRUE;
    Tap(400, 240);
    EXPECT_TRUE(Mcu().empty());
    g_bBacksight = FALSE;
    // The same tap again with the camera off shows that the flag alone caused the silence, not a
    // screen that takes no touches.
    Tap(400, 240);
    EXPECT_FALSE(Mcu().empty());
    Close();
  }
}

TEST_F(VideoScreens, TheTvShowsNoSignalForItsOwnInputEachTimeItIsTold) {
  Show<CATVDlg>(IDD_ATV);
  ASSERT_TRUE(Plain(kTvNoSignalCell));
  FromMcu({Signal(kAvInput, 1)});
  EXPECT_TRUE(Mcu().empty()) << "the AV input's report is not the TV's";
  EXPECT_TRUE(Plain(kTvNoSignalCell));

  FromMcu({Signal(kTvInput, 1)});
  EXPECT_EQ(Mcu(), kNoSignal);
  EXPECT_TRUE(TextIn(kTvNoSignalCell));
  // The indication already stands, yet the same report must be answered again; a screen that
  // reacted only to changes would fail here.
  FromMcu({Signal(kTvInput, 1)});
  EXPECT_EQ(Mcu(), kNoSignal) << "the MCU is told again";
  FromMcu({Signal(kTvInput, 2)});
  EXPECT_TRUE(Mcu().empty());
  EXPECT_TRUE(TextIn(kTvNoSignalCell)) << "a state of neither kind changes nothing";
  FromMcu({Signal(kTvInput, 0)});
  EXPECT_TRUE(Plain(kTvNoSignalCell));

  g_nLanguage = 1;
  FromMcu({Signal(kTvInput, 1)});
  EXPECT_TRUE(TextIn(kTvNoSignalCell)) << "in the other language too";
}

TEST_F(VideoScreens, TheAvInputShowsTheSkinsPictureForItsOwnInput) {
  TestSkin(m_line.Root(), "avin", "avin").Image("nosignal", 390, 190, kNoSignalPicture).Write();
  ASSERT_TRUE(BuildSkinRecord(g_pAvinSkin));
  Show<CAVInDlg>(IDD_AVIN);
  FromMcu({Signal(kTvInput, 1)});
  EXPECT_TRUE(Mcu().empty());
  EXPECT_TRUE(Plain(kAvNoSignalCell));
  // Two reports in one batch must give two answers, while the picture still covers the cell
  // exactly once.
  FromMcu({Signal(kAvInput, 1), Signal(kAvInput, 1)});
  EXPECT_EQ(Mcu(), Join({kNoSignal, kNoSignal}));
  EXPECT_EQ(CountPixels(kAvNoSignalCell, Pixel(kNoSignalPicture)), 390 * 190);
  FromMcu({Signal(kAvInput, 0)});
  EXPECT_TRUE(Plain(kAvNoSignalCell));
}

// Without its skin record the screen still tells the MCU and shows nothing for it.
TEST_F(VideoScreens, TheAvInputWithoutItsSkinRecordStillTellsTheMcu) {
  // Guards the premise: with a record left over from elsewhere, the test would pass through the
  // ordinary path.
  ASSERT_EQ(g_pAvinSkin, nullptr);
  Show<CAVInDlg>(IDD_AVIN);
  FromMcu({Signal(kAvInput, 1)});
  EXPECT_EQ(Mcu(), kNoSignal);
  EXPECT_TRUE(Plain(kAvNoSignalCell));
  Tap(100, 100);
  EXPECT_EQ(Mcu(), Join({kBeep, Touch(100, 100, 1), Touch(100, 100, 0)}));
}

TEST_F(VideoScreens, AHiddenScreenIgnoresItsInputAndDoesNotShowItWhenItComesBack) {
  for (bool tv : {true, false}) {
    SCOPED_TRACE(tv ? "TV" : "AV input");
    CWnd* screen = tv ? static_cast<CWnd*>(Show<CATVDlg>(IDD_ATV)) : Show<CAVInDlg>(IDD_AVIN);
    const RECT cell = tv ? kTvNoSignalCell : kAvNoSignalCell;
    Send(WM_USER_HIDEWINDOW, MODE_HOME);
    EXPECT_FALSE(Visible(screen));
    FromMcu({Signal(tv ? kTvInput : kAvInput, 1)});
    EXPECT_TRUE(Mcu().empty());
    // The same screen is shown again directly, since Show would create a new one that never got
    // the report. UpdateWindow paints it before the pixels are read.
    m_ui.Run([&] {
      screen->ShowWindow(SW_SHOW);
      screen->UpdateWindow();
    });
    EXPECT_TRUE(Plain(cell));
    Close();
  }
}

// --- the audio page over the TV screen

class TvAudioPage : public VideoScreens {
protected:
  void SetUp() override {
    VideoScreens::SetUp();
    m_tv = Show<CATVDlg>(IDD_ATV);
  }
  // The page runs in the TV screen's handler: the test waits for the UI thread to rest in its loop.
  void OpenPage() {
    // Posted, not sent: the handler returns only when the page closes, so a send would hold the
    // test until then.
    m_tv->PostMessage(WM_USER_SHOWEQ);
    m_ui.Idle();
  }
  // Gives null when the window in front is not the audio page, which is how the tests see that the
  // page has closed.
  static CFunctionDlg* Page() {
    return dynamic_cast<CFunctionDlg*>(CWnd::FromHandlePermanent(::GetForegroundWindow()));
  }
  // The UI thread is inside the page's loop, which takes no work of the test: the clock moves
  // from here and the windows are asked across threads.
  void AdvanceInLoop(uint64_t ms) {
    hu::clock::Advance(ms);
    m_ui.Idle();
  }
  BOOL TvEnabled() { return ::IsWindowEnabled(m_tv->GetSafeHwnd()); }

  // Owned by the fixture, which deletes the screen in Close; not to be used after that.
  CATVDlg* m_tv = nullptr;
};

TEST_F(TvAudioPage, TheTvScreenIsBlockedUntilThePageClosesByItself) {
  OpenPage();
  ASSERT_NE(Page(), nullptr);
  EXPECT_FALSE(TvEnabled()) << "the page's loop holds the TV screen";
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_KEY, {1, 0x22}));
  // Five seconds on the manual clock without a touch are enough for the page to close.
  AdvanceInLoop(5000);
  EXPECT_EQ(Page(), nullptr);
  EXPECT_TRUE(TvEnabled()) << "closing the page ended its loop";
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_EQEXIT, {0}));
  Tap(400, 240);
  EXPECT_EQ(Mcu(), Join({Touch(400, 240, 1), TvTouch(127, 127), kBeep, Touch(400, 240, 0)}));
  OpenPage();
  EXPECT_NE(Page(), nullptr) << "it opens again";
  AdvanceInLoop(5000);  // the fixture's work runs on the UI thread only outside the page's loop
  EXPECT_EQ(Page(), nullptr);
}

TEST_F(TvAudioPage, HidingTheTvScreenEndsThePage) {
  OpenPage();
  ASSERT_NE(Page(), nullptr);
  ::SendMessageW(m_tv->GetSafeHwnd(), WM_USER_HIDEWINDOW, MODE_HOME, 0);
  // Lets the page's loop unwind on the UI thread before the windows are looked at.
  m_ui.Idle();
  EXPECT_EQ(Page(), nullptr);
  EXPECT_FALSE(Visible(m_tv));
  EXPECT_TRUE(TvEnabled());
}

}  // namespace
}  // namespace video_test
