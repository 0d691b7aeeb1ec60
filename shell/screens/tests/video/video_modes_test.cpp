// The video screens in the main window's modes: a new TV or AV-input screen on every entry of its
// mode, gone with the next source; the DVD screen made by the disc's video and kept until another
// source; and a mode change that comes while the TV screen runs the audio page, which destroys the
// TV screen under its own handler.
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/home/HomeDlg.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/sources/ATVDlg.h"
#include "shell/screens/sources/AVInDlg.h"
#include "shell/screens/sources/DvdDlg.h"
#include "shell/screens/sources/FunctionDlg.h"
#include "shell/testing/home_fixture.h"
#include "shell/testing/mcu_line.h"
#include "skin/skin_doc.h"

#include <algorithm>

namespace video_test {
namespace {

using namespace shell_test;

class VideoModes : public home_test::HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    Open();
    m_ui.Run([&] { m_home->KillTimer(1); });  // as if the MCU had answered the start poll
    m_line.Drain();
  }
  void TearDown() override {
    HomeFixture::TearDown();
    DeleteSkinRecord(g_pAvinSkin);
    DeleteSkinRecord(g_pAtvSkin);
    DeleteSkinRecord(g_pFunctionSkin);
  }
  void Menu(int mode) {
    m_home->PostMessage(WM_MCU_MENU, mode);
    m_ui.Idle();
  }
  static CWnd* InFront() { return CWnd::FromHandlePermanent(::GetForegroundWindow()); }
  static Bytes ModeReport(BYTE mode) { return McuFrame(COM_CPU_TO_MCU_MODE, {mode}); }
};

TEST_F(VideoModes, EachEntryMakesANewScreenAndTellsTheMcuHomeHidesItAnotherSourceDestroysIt) {
  for (int mode : {5, 37}) {
    SCOPED_TRACE(mode);
    const auto screen = [&]() -> CWnd* {
      return mode == 5 ? static_cast<CWnd*>(Probe().AvinScreen()) : static_cast<CWnd*>(Probe().TvScreen());
    };
    Menu(mode);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(InFront(), screen());
    const Bytes sent = m_line.Drain();
    const Bytes report = ModeReport(static_cast<BYTE>(mode));
    EXPECT_NE(std::search(sent.begin(), sent.end(), report.begin(), report.end()), sent.end());
    const HWND first = screen()->GetSafeHwnd();
    Menu(MODE_HOME);
    ASSERT_NE(screen(), nullptr) << "home only hides it";
    EXPECT_FALSE(::IsWindowVisible(first));
    Menu(mode);
    ASSERT_NE(screen(), nullptr);
    EXPECT_NE(screen()->GetSafeHwnd(), first) << "a new screen";
    EXPECT_FALSE(::IsWindow(first));
    Menu(MODE_RADIO);
    EXPECT_EQ(screen(), nullptr) << "another source's mode destroys it";
  }
}

TEST_F(VideoModes, TheDiscsVideoMakesTheDvdScreenOnceAndBringsItBackUntilAnotherSource) {
  Menu(MODE_DISC);
  m_home->PostMessage(WM_MCU_MEDIA, 6, 19);
  m_ui.Idle();
  CDvdDlg* dvd = Probe().DvdScreen();
  ASSERT_NE(dvd, nullptr);
  EXPECT_TRUE(dvd->IsWindowVisible());
  EXPECT_EQ(InFront(), dvd);
  m_ui.Run([&] { dvd->SendMessage(WM_USER_HIDEWINDOW, 0); });  // the leave message the main window sends it
  EXPECT_FALSE(dvd->IsWindowVisible());
  m_home->PostMessage(WM_MCU_MEDIA, 6, 1);
  m_ui.Idle();
  EXPECT_EQ(Probe().DvdScreen(), dvd) << "the same screen";
  EXPECT_TRUE(dvd->IsWindowVisible());
  EXPECT_EQ(InFront(), dvd);
  Menu(MODE_RADIO);
  EXPECT_EQ(Probe().DvdScreen(), nullptr);
}

// The TV screen's handler of the audio page is still running when the mode change destroys the
// screen: the page's loop ends, and the handler that comes back to a screen that has gone does
// nothing more with it.
TEST_F(VideoModes, AModeChangeWhileTheTvRunsTheAudioPageEndsThePageAndTheScreen) {
  Menu(MODE_TV);
  ASSERT_NE(Probe().TvScreen(), nullptr);
  Probe().TvScreen()->PostMessage(WM_USER_SHOWEQ);
  m_ui.Idle();
  ASSERT_NE(dynamic_cast<CFunctionDlg*>(InFront()), nullptr);
  Menu(MODE_RADIO);
  EXPECT_EQ(Probe().TvScreen(), nullptr);
  EXPECT_EQ(dynamic_cast<CFunctionDlg*>(InFront()), nullptr);
  Menu(MODE_TV);
  ASSERT_NE(Probe().TvScreen(), nullptr) << "the main window goes on";
  Probe().TvScreen()->PostMessage(WM_USER_SHOWEQ);
  m_ui.Idle();
  EXPECT_NE(dynamic_cast<CFunctionDlg*>(InFront()), nullptr);
  ::SendMessageW(Probe().TvScreen()->GetSafeHwnd(), WM_USER_HIDEWINDOW, 0, 0);
  m_ui.Idle();
}

}  // namespace
}  // namespace video_test
