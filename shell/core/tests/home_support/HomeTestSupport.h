// The main window under test in one process: a UI thread of its own on the manual clock, the
// MCU's line on a pty (the exact bytes the shell writes), and a spy window that catches the
// broadcasts. Shared by the mode and program tests.
#pragma once

#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <tinyxml.h>

#include "ComPort.h"
#include "HomeDlg.h"
#include "HomeTimers.h"
#include "McuFrame.h"
#include "ShellMessages.h"
#include "ShellSkinHost.h"
#include "hu/clock.h"
#include "main_skin.h"
#include "pty_pair.h"
#include "screen_state.h"
#include "skin_button.h"
#include "shared_skin.h"
#include "skin_doc.h"
#include "ui_thread.h"
#include "volume_skin.h"

namespace home_test {

using Bytes = std::vector<unsigned char>;

inline Bytes McuFrame(BYTE cmd, std::initializer_list<BYTE> data = {}) {
  std::vector<BYTE> in(data);
  Bytes out(in.size() + 5);
  BuildMcuFrame(cmd, in.data(), static_cast<int>(in.size()), out.data());
  return out;
}
inline Bytes ModeReport(int mode) { return McuFrame(COM_CPU_TO_MCU_MODE, {static_cast<BYTE>(mode)}); }
inline Bytes DiscCommand() { return McuFrame(COM_CPU_TO_MCU_DISC); }
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

using hu::testing::UiThread;  // drives the manual clock: timers fire when a test advances it there

// A top-level window that notes the broadcasts the main window sends to every window.
class Spy {
public:
  struct Note {
    UINT message;
    WPARAM wParam;
    bool operator==(const Note&) const = default;
  };

  void Create() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"HomeTestSpy";
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, u"HomeTestSpy", u"spy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  void Destroy() { DestroyWindow(m_hwnd); }
  std::vector<Note> Take() { return std::exchange(m_notes, {}); }
  // While the spy handles this message, what runs is run (a modal screen's loop, say).
  std::function<void(const Note&)> m_onNote;

private:
  static bool Noted(UINT message) {
    switch (message) {
      case WM_USER_HIDEWINDOW:
      case MSG_HOME_TO_BT_SHOW_MAIN:
      case MSG_HOME_TO_BT_SHOW_A2DP:
      case MSG_HOME_TO_BT_HIDE_MAIN:
        return true;
    }
    return false;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* spy = reinterpret_cast<Spy*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (spy && Noted(message)) {
      spy->m_notes.push_back({message, wParam});
      if (spy->m_onNote) spy->m_onNote(spy->m_notes.back());
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  HWND m_hwnd = nullptr;
  std::vector<Note> m_notes;
};

// The main window with what the test watches: the modes whose screens would show, with the MCU
// bytes written before each; the timers the mode switch starts (4, 7, 11); and the mode command
// routed as the window procedure will route it.
class CTestHome : public CHomeDlg {
public:
  explicit CTestHome(const hu::testing::PtyPair& line) : m_line(line) {}

  void ShowModeScreen(int mode) override {
    m_shown.push_back({mode, m_line.Drain()});
    if (m_onScreen) m_onScreen(mode);
  }

  struct Shown {
    int mode;
    Bytes mcuBefore;
  };
  std::vector<Shown> m_shown;
  std::function<void(int mode)> m_onScreen;
  std::vector<UINT_PTR> m_timers;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MCU_MENU) {
      OnMenuCommand(static_cast<int>(wParam));
      return 0;
    }
    if (message == WM_TIMER && (wParam == TIMER_HOME || wParam == TIMER_NAVI_SHOWN || wParam == TIMER_NAVI_START)) {
      KillTimer(wParam);
      m_timers.push_back(wParam);
      if (wParam == TIMER_NAVI_START) StartNavigation();
      return 0;
    }
    return CHomeDlg::WindowProc(message, wParam, lParam);
  }

private:
  const hu::testing::PtyPair& m_line;
};

// The main window on its UI thread, with the MCU's line (the window opens the port itself, as
// the shell does) and the spy. The skin is a main skin without launcher buttons.
class HomeFixture : public ::testing::Test {
protected:
  void SetUp() override {
    std::ofstream(m_line.Root() / "uiconfig.xml") << "<skin><mainwindow><buttons/></mainwindow></skin>";
    ASSERT_TRUE(LoadSkinDoc("\\uiconfig.xml"));
    g_pMainSkin = new CMainSkin(SkinDocRoot());
    InstallShellSkinHost();
    m_ui.Run([&] {
      m_spy.Create();
      m_home = std::make_unique<CTestHome>(m_line);
      m_home->Create(102);
    });
    ASSERT_TRUE(McuPort().IsOpen());
    m_line.Drain();
    m_spy.Take();
  }
  void TearDown() override {
    m_ui.Run([&] {
      m_home->DestroyWindow();
      FreeSkinButtons(m_home->m_arrButtons);
      m_home.reset();
      m_spy.Destroy();
    });
    FreeSharedSkin();
  }

  void Menu(int mode) {
    m_ui.Run([&] { m_home->OnMenuCommand(mode); });
  }
  void Switch(int mode) {
    m_ui.Run([&] { m_home->SwitchMode(mode); });
  }
  Bytes Mcu() { return m_line.Drain(); }

  hu::testing::PtyPair m_line{12};
  UiThread m_ui;
  Spy m_spy;
  std::unique_ptr<CTestHome> m_home;  // lives on the UI thread
};

}  // namespace home_test
