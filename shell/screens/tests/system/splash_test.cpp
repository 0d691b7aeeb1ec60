// The warning, loading and navigation splash screens: what each shows, which title buttons it
// answers and when, the loading spinner across screens, and what a hidden loading screen ignores.
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/system/LoadingDlg.h"
#include "shell/screens/system/NaviPreLoadDlg.h"
#include "shell/screens/system/Warning.h"
#include "shell/testing/system_fixture.h"
#include "shell/testing/system_probes.h"
#include "skin/main_skin.h"
#include "skin/skin_doc.h"

#include <cstring>

namespace system_test {
namespace {

const Bytes kHomeKey = McuFrame(COM_CPU_TO_MCU_KEY, {1, 13});
const Bytes kBeep = McuFrame(COM_CPU_TO_MCU_BEEP);
constexpr POINT kHomeButton{740, 30};

// Looks through the whole list of title buttons, since one left marked as pressed would be a
// leftover whichever it is. An empty list counts as none pressed.
bool NoTitleButtonPressed() {
  for (INT_PTR i = 0; i < TitleButtons()->GetSize(); ++i)
    if (SkinButtonAt(*TitleButtons(), i)->bPressed) return false;
  return true;
}

// Base of the three splash fixtures, which differ in their skin and in how they open their screen.
class Splash : public SystemFixture {
protected:
  template <class Screen>
  void ShowAndPaint(Screen* screen) {
    // UpdateWindow paints at once, so pixels can be checked right after the call. Bringing the
    // window to the front makes it the active one, which the tests that take the activation away
    // depend on.
    m_ui.Run([&] {
      screen->ShowWindow(SW_SHOW);
      screen->SetForegroundWindow();
      screen->UpdateWindow();
    });
  }
};

// --- the driving warning

constexpr COLORREF kWarningScreen = RGB(40, 30, 30), kWarningPicture = RGB(90, 70, 20);

class DrivingWarning : public Splash {
protected:
  // This screen finds its pictures through two device paths in g_pMainSkin and not through a skin
  // record of its own. The bitmaps are written under Root() at the places those paths name.
  void SetUp() override {
    Splash::SetUp();
    const auto folder = Root() / "ResidentFlash2/app/UI800480/tips";
    std::filesystem::create_directories(folder);
    WriteBmp(folder / "warningtitle.bmp", 800, 480, kWarningScreen);
    WriteBmp(folder / "warning.bmp", 460, 120, kWarningPicture);
    std::strcpy(g_pMainSkin->m_szWarningTitle, "\\ResidentFlash2\\app\\UI800480\\tips\\warningtitle.bmp");
    std::strcpy(g_pMainSkin->m_szWarning, "\\ResidentFlash2\\app\\UI800480\\tips\\warning.bmp");
  }
};

TEST_F(DrivingWarning, ShowsItsPictureAndTextReportsTheModeAndGoesHomeFromTheTitle) {
  CWarning* warning = Open<CWarning>(IDD_WARNING);
  ShowAndPaint(warning);
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_MODE, {18}));
  EXPECT_TRUE(Shows(175, 185, kWarningPicture));
  EXPECT_TRUE(Shows(300, 30, kWarningScreen)) << "its title strip";
  EXPECT_TRUE(AnyPixel(RECT{260, 210, 560, 250}, [](uint32_t p) { return p != Pixel(kWarningPicture); })) << "text";
  Press(kHomeButton.x, kHomeButton.y);
  // The log was emptied by the mode check above, so anything here would come from the press alone.
  EXPECT_TRUE(Mcu().empty()) << "title buttons fire on the release";
  Release(kHomeButton.x, kHomeButton.y);
  EXPECT_EQ(Mcu(), Join({kBeep, kHomeKey}));
  // A tap away from the title buttons sends nothing, not even a beep.
  Tap(400, 300);
  EXPECT_TRUE(Mcu().empty());
  Send(WM_USER_HIDEWINDOW, MODE_AVIN);
  EXPECT_FALSE(Visible());
}

// --- the loading splash

constexpr COLORREF kLoadingScreen = RGB(25, 25, 35);
// Only the green part changes, in steps of 15 from 10 for frame 0 to 175 for frame 11, so one
// pixel of the spinner tells which frame is shown.
inline COLORREF Frame(int i) { return RGB(100, 10 + 15 * i, 60); }
constexpr COLORREF kDisc = RGB(200, 60, 60), kUsb = RGB(60, 200, 60), kSd = RGB(60, 60, 200);
constexpr POINT kSpinner{335, 165};

class Loading : public Splash {
protected:
  void SetUp() override {
    Splash::SetUp();
    // The frame counter is a global that goes on from one screen to the next, so each test sets it
    // to 0 to know its first frame.
    g_nLoadingFrame = 0;
    TestSkin skin(Root(), "loading", "loading");
    for (int i = 0; i < 12; ++i) skin.Image("frame" + std::to_string(i), 138, 138, Frame(i));
    skin.Image("background", 800, 480, kLoadingScreen).Image("sd", 290, 66, kSd).Image("usb", 290, 66, kUsb);
    skin.Image("disk", 290, 66, kDisc).Write();
    ASSERT_TRUE(BuildSkinRecord(g_pLoadingSkin));
  }
  void TearDown() override {
    Splash::TearDown();
    DeleteSkinRecord(g_pLoadingSkin);
  }
  // In these tests kind 1 stands for the disc's header, 2 for USB and 3 for SD. It also sets
  // m_loading, which Probe dereferences.
  CLoadingDlg* OpenLoading(int kind) {
    m_loading = Open<CLoadingDlg>(IDD_LOADING, kind);
    ShowAndPaint(m_loading);
    return m_loading;
  }
  bool SpinnerShows(int frame) { return Shows(kSpinner.x, kSpinner.y, Frame(frame)); }

  LoadingProbe Probe() const { return LoadingProbe(*m_loading); }

  CLoadingDlg* m_loading = nullptr;
};

TEST_F(Loading, TheHeaderOfTheMediumAndASpinnerThatGoesOnFromOneScreenToTheNext) {
  OpenLoading(1);
  EXPECT_TRUE(Shows(5, 5, kDisc));
  EXPECT_FALSE(SpinnerShows(0)) << "the first frame after 150 ms";
  // The first tick draws frame 0 and then counts on, so after three ticks frame 2 is shown and the
  // counter stands at 3.
  for (int frame = 0; frame < 3; ++frame) {
    Advance(LOADING_FRAME_MS);
    EXPECT_TRUE(SpinnerShows(frame)) << frame;
  }
  Close();
  OpenLoading(3);
  EXPECT_TRUE(Shows(5, 5, kSd));
  Advance(LOADING_FRAME_MS);
  EXPECT_TRUE(SpinnerShows(3)) << "where the last screen stopped";
  // Frame 3 is on the screen: eight ticks lead to frame 11, and the ninth wraps round to 0.
  for (int i = 0; i < 9; ++i) Advance(LOADING_FRAME_MS);
  EXPECT_TRUE(SpinnerShows(0)) << "twelve frames, round";
}

TEST_F(Loading, AFurtherEventShowsItsHeaderAndAnUnknownKindKeepsThePrevious) {
  OpenLoading(2);
  EXPECT_TRUE(Shows(5, 5, kUsb));
  m_ui.Run([&] { m_loading->SetMode(1); });
  EXPECT_TRUE(Shows(5, 5, kDisc));
  // The unknown kind is stored, as the probe shows, but has no header picture, so the disc's
  // header stays.
  m_ui.Run([&] { m_loading->SetMode(7); });
  EXPECT_TRUE(Shows(5, 5, kDisc));
  EXPECT_EQ(Probe().Kind(), 7);
}

TEST_F(Loading, TheMediaModesKeepItAnyOtherLeaveMessageHidesItAndHiddenItIgnoresAll) {
  OpenLoading(1);
  Send(WM_USER_HIDEWINDOW, MODE_DISC_LOADING);
  EXPECT_TRUE(Visible());
  Advance(LOADING_FRAME_MS);
  EXPECT_EQ(g_nLoadingFrame, 1) << "the spinner runs on";
  // Unlike the loading mode above, home hides the screen and stops its timer, so the counter stays
  // at 1 through the next tick.
  Send(WM_USER_HIDEWINDOW, MODE_HOME);
  EXPECT_FALSE(Visible());
  Advance(LOADING_FRAME_MS);
  EXPECT_EQ(g_nLoadingFrame, 1) << "and stops with it";

  // SetMode sets the stopped spinner going again, and the direct SW_HIDE leaves its timer running.
  // If the hidden screen obeyed the leave message, the timer would stop and the counter would stay
  // at 1 instead of reaching 2.
  m_ui.Run([&] { m_loading->SetMode(1); });
  m_ui.Run([&] { m_loading->ShowWindow(SW_HIDE); });
  Send(WM_USER_HIDEWINDOW, MODE_HOME);
  Advance(LOADING_FRAME_MS);
  EXPECT_EQ(g_nLoadingFrame, 2) << "hidden, it did not hear the leave message";
  const BOOL bActive = Probe().Active();
  // Sends the opposite of the present state, so a hidden screen that did take notice would show a
  // change.
  Send(WM_ACTIVATE, bActive ? WA_INACTIVE : WA_ACTIVE);
  EXPECT_EQ(Probe().Active(), bActive);
}

TEST_F(Loading, ATitleButtonFiresOnThePressAndIsNotLeftDown) {
  OpenLoading(1);
  // Unlike the warning, which waits for the release, this screen sends the command on the press.
  // The pressed mark must be gone at once too, and the release later adds nothing.
  Press(kHomeButton.x, kHomeButton.y);
  EXPECT_EQ(Mcu(), Join({kBeep, kHomeKey})) << "on the press";
  EXPECT_TRUE(NoTitleButtonPressed());
  Advance(LOADING_FRAME_MS);
  EXPECT_EQ(g_nLoadingFrame, 0) << "home stops the spinner";
  Release(kHomeButton.x, kHomeButton.y);
  EXPECT_TRUE(Mcu().empty());
  Press(60, 30);  // the back button: no command of its own
  EXPECT_EQ(Mcu(), kBeep);
  EXPECT_TRUE(NoTitleButtonPressed());
  Release(60, 30);
}

// --- the navigation splash

constexpr COLORREF kNaviScreen = RGB(20, 40, 20), kNaviLoading = RGB(40, 160, 40), kNaviMissing = RGB(160, 40, 40);

// The flag given to Open picks the form: FALSE shows that the program was not found, TRUE that it
// is loading. The two pictures differ in colour, so one pixel tells them apart.
class NaviSplash : public Splash {
protected:
  void SetUp() override {
    Splash::SetUp();
    TestSkin(Root(), "navipreload", "prenavi")
        .Image("titlebar", 800, 480, kNaviScreen)
        .Image("loading", 576, 100, kNaviLoading)
        .Image("nofound", 576, 100, kNaviMissing)
        .Write("navipreload.xml");
    // Built from the files written just above, and needed before a test opens the screen.
    ASSERT_TRUE(BuildSkinRecord(g_pNaviPreloadSkin));
  }
  void TearDown() override {
    Splash::TearDown();
    DeleteSkinRecord(g_pNaviPreloadSkin);
  }
};

TEST_F(NaviSplash, TheNotFoundFormGoesOnATitleTapOrWhenAnotherWindowTakesOver) {
  auto* splash = Open<CNaviPreLoadDlg>(IDD_NAVIPRELOAD, FALSE);
  ShowAndPaint(splash);
  EXPECT_TRUE(Shows(120, 170, kNaviMissing));
  // The not-found form beeps and hides but sends no home key, so the tap only dismisses it.
  Tap(kHomeButton.x, kHomeButton.y);
  EXPECT_EQ(Mcu(), kBeep) << "its command is not sent";
  EXPECT_FALSE(Visible());
  EXPECT_TRUE(NoTitleButtonPressed());

  // The same window is shown again, now as the active one, so that losing the activation can be
  // tested by itself.
  ShowAndPaint(splash);
  // SetActiveWindow works only on windows of the calling thread, so it runs on the interface's
  // thread.
  m_ui.Run([&] { ::SetActiveWindow(m_spy.Hwnd()); });
  EXPECT_FALSE(Visible()) << "deactivated";
}

TEST_F(NaviSplash, TheLoadingFormStaysWhateverIsTouched) {
  auto* splash = Open<CNaviPreLoadDlg>(IDD_NAVIPRELOAD, TRUE);
  ShowAndPaint(splash);
  EXPECT_TRUE(Shows(120, 170, kNaviLoading));
  Tap(kHomeButton.x, kHomeButton.y);
  // The loading form swallows the tap whole: no beep, no command, and no button left pressed.
  EXPECT_TRUE(Mcu().empty());
  EXPECT_TRUE(NoTitleButtonPressed());
  // The same loss of activation that hides the not-found form must leave this one standing.
  m_ui.Run([&] { ::SetActiveWindow(m_spy.Hwnd()); });
  EXPECT_TRUE(Visible());
}

}  // namespace
}  // namespace system_test
