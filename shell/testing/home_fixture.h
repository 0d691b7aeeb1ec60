// The main window on the embedded window server with a small device image of solid-colour
// pictures (the launcher, the bottom bar, the volume indicator), its MCU line on a pty and its UI
// thread on the manual clock, for what it draws. (recording_home_fixture.h has the main window
// without its pictures, for its modes and the programs it runs.)
#pragma once

#include "device_screen_fixture.h"
#include "home_probe.h"
#include "hu/clock.h"
#include "hu/screen.h"
#include "launcher_layout.h"
#include "mcu_line.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/home/HomeDlg.h"
#include "shell/core/mcu/ComPort.h"
#include "shell/messages/ShellMessages.h"
#include "skin/main_skin.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"
#include "skin/volume_skin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace home_test {

using namespace shell_test;

constexpr COLORREF kBar = RGB(60, 60, 60);
constexpr COLORREF kBadge = RGB(255, 0, 255);
constexpr COLORREF kVolumeIcon = RGB(250, 120, 0);
constexpr COLORREF kMuteIcon = RGB(250, 0, 120);
inline COLORREF IconUp(int icon) { return RGB(10 * icon, 200, 40); }
inline COLORREF IconDown(int icon) { return RGB(10 * icon, 40, 200); }
inline COLORREF Caption(int icon) { return RGB(10 * icon, 120, 160); }
inline COLORREF PageUp(int page) { return RGB(200, 10 + 20 * page, 10); }
inline COLORREF PageDown(int page) { return RGB(100, 10 + 20 * page, 200); }
inline COLORREF ClockDigit(int d) { return RGB(40 + 20 * d, 10, 90); }  // 10: the colon
inline COLORREF VolumeDigit(int d) { return RGB(40 + 20 * d, 90, 10); }

// The main skin file with `buttons` launcher buttons (22: 19 icons and the page buttons); the
// command of icon n (1..19) is commandOf(n), by default the device skin's 9999 + n.
std::string MainSkinXml(int buttons, const std::function<int(int icon)>& commandOf = {});

class HomeFixture : public DeviceScreenFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the skin (with that many launcher buttons), builds the main record and opens the
  // window (home, when given, is the window to open; the fixture deletes it).
  void Open(int buttons = 22, CHomeDlg* home = nullptr) { OpenWithSkin(MainSkinXml(buttons), home); }
  // The same with the main skin file given.
  void OpenWithSkin(const std::string& skinXml, CHomeDlg* home = nullptr);
  void Close();
  void Command(UINT id) {
    m_ui.Run([&] { m_home->SendMessage(WM_COMMAND, id); });
  }
  // The mode entered as the menu command enters it, run to its end.
  void Menu(int mode) {
    m_ui.Run([&] { m_home->OnMenuCommand(mode); });
  }
  // As the MCU's mode command arrives: a modal screen then runs in the main window's handler,
  // and this returns once the UI thread waits inside the screen's loop.
  void PostMenu(int mode) {
    m_home->PostMessage(WM_MCU_MENU, mode);
    m_ui.Idle();
  }
  // The modal screen that the mode runs ends on its Back (10201) with the mode still behind it:
  // the shell goes home and tells the MCU, so the screen's icon, which asks for the same mode
  // again, opens it again.
  template <class Screen>
  void ExpectBackGoesHomeAndTheIconOpensItAgain(int mode) {
    PostMenu(mode);
    Screen* screen = InFront<Screen>();
    ASSERT_NE(screen, nullptr);
    m_line.Drain();
    screen->PostMessage(WM_COMMAND, 10201);
    m_ui.Idle();
    EXPECT_EQ(InFront<Screen>(), nullptr);
    EXPECT_EQ(Probe().Mode(), MODE_HOME);
    EXPECT_EQ(m_line.Drain(), ModeReport(MODE_HOME));
    PostMenu(mode);
    EXPECT_NE(InFront<Screen>(), nullptr) << "its icon opens it again";
    PostMenu(MODE_HOME);
  }

  // The MCU's volume record for mute (0x80): the volume stored stands and the bar is drawn.
  void McuMute(BOOL mute) {
    const BYTE data[3] = {0x80, 0, static_cast<BYTE>(mute)};
    m_ui.Run([&] { m_home->SendMessage(WM_MCU_VOLUME, reinterpret_cast<WPARAM>(data)); });
  }
  // The MCU's media state record: the device's medium came (its badge shows) or went.
  void McuMediaState(BOOL in, int device) {
    const BYTE data[2] = {static_cast<BYTE>(in ? 1 : 0), static_cast<BYTE>(device)};
    m_ui.Run([&] { m_home->SendMessage(WM_MCU_MEDIASTATE, reinterpret_cast<WPARAM>(data)); });
  }

  HomeProbe Probe() const { return HomeProbe(*m_home); }

  CHomeDlg* m_home = nullptr;
};

}  // namespace home_test
