// The shell's host of its skinned screens: the exact bytes their beeps, keys and touches put on
// the MCU's line, the press announcement every window hears, and the MCU's settings it reads.
#include "platform/testing/pty_pair.h"
#include "shell/core/base/ShellSkinHost.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/ComPort.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "skin/skin_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Drives the installed skin host and compares what comes out at the other end of a pseudo-terminal
// with whole expected frames. The fixture installs the host, clears the MCU settings and opens the
// port on the line; each test then sets the settings it needs. Announcements are caught by a
// window of the test's own.
const Bytes kBeep{0x55, 0x02, 0x10, 0x05, 0xE9};
// After 0x55 comes the count of bytes up to the checksum, here 4; the checksum brings the sum from
// the count on to a multiple of 256: 04+10+41+01+0D is 0x63, and 0x9D makes 0x100.
const Bytes kHomeKey{0x55, 0x04, 0x10, 0x41, 0x01, 0x0D, 0x9D};
const Bytes kVolumeKey{0x55, 0x04, 0x10, 0x41, 0x01, 0x20, 0x8A};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

int g_touchAnnouncements = 0;

// Counts the announcements and passes every message on, since window creation fails if its first
// messages are not answered properly.
LRESULT CALLBACK ListenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER_TOUCH) ++g_touchAnnouncements;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ShellSkinHost : public ::testing::Test {
protected:
  void SetUp() override {
    InstallShellSkinHost();
    g_McuSettings.fill(0);
    // The port number is the one m_line was made with; the member is constructed before SetUp
    // runs, so the line exists by now.
    ASSERT_TRUE(McuPort().Open(nullptr, 12, 38400, 0, 8, 1));
  }
  void TearDown() override {
    McuPort().Close();
    InstallSkinHost(nullptr);
  }

  hu::testing::PtyPair m_line{12};
};

TEST_F(ShellSkinHost, KeysAndTouchesGoToTheMcuAndBeepOnlyWhileTheSettingIsOn) {
  struct Case {
    BYTE keyBeep;
    Bytes expected;
  } cases[] = {
      {0, Cat({kHomeKey, kVolumeKey, {0x55, 0x07, 0x10, 0x0E, 0x02, 0xBC, 0x01, 0x04, 0x01, 0x17}})},
      {1, Cat({kBeep, kHomeKey, kBeep, kVolumeKey, {0x55, 0x07, 0x10, 0x0E, 0x02, 0xBC, 0x01, 0x04, 0x01, 0x17}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.keyBeep});
    g_McuSettings[MCU_SETTING_KEYBEEP] = c.keyBeep;
    SkinHost().Beep();
    SkinHost().SendHomeKey();
    SkinHost().SendVolumeKey();
    SkinHost().SendTouchPoint(FALSE, 700, 260);  // the base has beeped a press itself
    EXPECT_EQ(m_line.Drain(), c.expected);
  }
  // Coordinates go high byte first: 799 is 03 1F and 479 is 01 DF. The last byte before the
  // checksum is 00 for TRUE and 01 for FALSE.
  SkinHost().SendTouchPoint(TRUE, 799, 479);
  EXPECT_EQ(m_line.Drain(), (Bytes{0x55, 0x07, 0x10, 0x0E, 0x03, 0x1F, 0x01, 0xDF, 0x00, 0xD9}));
}

TEST_F(ShellSkinHost, APressIsAnnouncedToEveryWindow) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ListenerProc;
  wc.lpszClassName = u"ShellHostListener";
  RegisterClassW(&wc);
  HWND listener =
      CreateWindowExW(0, u"ShellHostListener", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_touchAnnouncements = 0;
  SkinHost().AnnounceTouch();
  // No message loop runs in between, so the announcement must be sent, not posted, to be counted
  // here.
  EXPECT_EQ(g_touchAnnouncements, 1);
  DestroyWindow(listener);
}

TEST_F(ShellSkinHost, TitleBarsShowTheClockAsTheMcuSettingSays) {
  EXPECT_FALSE(SkinHost().TitleClockShown());
  g_McuSettings[MCU_SETTING_TITLECLOCK] = 1;
  EXPECT_TRUE(SkinHost().TitleClockShown());
  const SkinProgramForm& form = SkinHost().Form();
  EXPECT_TRUE(form.bAllFonts && form.bEllipsis && form.bTraceStringSaves);
}

}  // namespace
