// The backlight-off screen: black over everything, a beep for the MCU on every release whatever the
// settings, and the front kept from another window while the backlight is off, and only then.
#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/sources/BacklightoffDlg.h"
#include "shell/testing/ScreenFixture.h"

namespace video_test {
namespace {

using namespace screen_test;

const Bytes kBeep = McuFrame(COM_CPU_TO_MCU_BEEP);

class BacklightOff : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    g_BacklightStatus = 0;
    m_ui.Run([&] { m_other.Create(); });
    Open<CBacklightoffDlg>(IDD_BACKLIGHTOFF);
    m_ui.Run([&] {
      m_screen->ShowWindow(SW_SHOWNORMAL);
      m_screen->SetForegroundWindow();
      m_screen->UpdateWindow();
    });
    m_other.Take();
  }
  void TearDown() override {
    ScreenFixture::TearDown();
    m_ui.Run([&] { m_other.Destroy(); });
    g_BacklightStatus = 1;
  }
  // Another program's window comes to the front, as the driver or the program would bring it.
  void OtherToFront() {
    m_ui.Run([&] {
      ::ShowWindow(m_other.Hwnd(), SW_SHOW);
      ::SetForegroundWindow(m_other.Hwnd());
    });
  }
  // WA_ACTIVE and WA_INACTIVE, as the other window was told them.
  std::vector<WPARAM> OtherActivations() {
    std::vector<WPARAM> states;
    for (const Seen& s : m_other.Take(WM_ACTIVATE)) states.push_back(LOWORD(s.wParam));
    return states;
  }

  Spy m_other{WM_ACTIVATE};
};

TEST_F(BacklightOff, CoversTheScreenInBlackAndBeepsOnEveryReleaseOnly) {
  EXPECT_EQ(CountPixels(RECT{0, 0, 800, 480}, Pixel(RGB(0, 0, 0))), 800 * 480);
  Press(400, 240);
  EXPECT_TRUE(Mcu().empty()) << "a press without a release";
  Release(400, 240);
  EXPECT_EQ(Mcu(), kBeep);
  g_McuSettings[MCU_SETTING_KEYBEEP] = 0;
  g_bBacksight = TRUE;
  Tap(10, 10);
  Tap(790, 470);
  EXPECT_EQ(Mcu(), Join({kBeep, kBeep})) << "neither the key-beep setting nor the camera holds it back";
  g_bBacksight = FALSE;
}

// The black screen takes the front back once the other window's activation is over: the other
// window ends told that it is inactive, never active behind a black screen it cannot see.
TEST_F(BacklightOff, AnotherWindowComingToTheFrontIsPushedBackAtOnce) {
  OtherToFront();
  EXPECT_EQ(::GetForegroundWindow(), m_screen->GetSafeHwnd());
  EXPECT_EQ(OtherActivations(), (std::vector<WPARAM>{WA_ACTIVE, WA_INACTIVE}));
  Tap(400, 240);
  EXPECT_EQ(Mcu(), kBeep) << "the black screen still takes the touches";
}

TEST_F(BacklightOff, OnceTheBacklightIsOnAStaleBlackScreenLetsAnotherWindowToTheFront) {
  g_BacklightStatus = 1;
  OtherToFront();
  EXPECT_EQ(::GetForegroundWindow(), m_other.Hwnd());
  EXPECT_EQ(OtherActivations(), (std::vector<WPARAM>{WA_ACTIVE}));
}

}  // namespace
}  // namespace video_test
