// A screen of the shell under test in one process: the embedded window server (its composed
// pixels), a UI thread on the manual clock, the MCU's line on a pty linked as COM12 of a private
// device root (the exact bytes the shell writes), a one-colour wallpaper and the shell's skin host.
// The main window's tests and every screen's tests build on it.
#pragma once

#include <afxwin.h>
#include "platform/testing/pty_pair.h"
#include "platform/testing/ui_thread.h"
#include "skin/testing/title_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace shell_test {

using hu::testing::UiThread;  // drives the manual clock: a sleep there moves the clock on
using hu::testing::WriteBmp;
using skin_test::Pixel;

constexpr COLORREF kWallpaper = RGB(20, 60, 100);

class DeviceScreenFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The composed screen.
  static uint32_t At(int x, int y);
  static bool AnyPixel(const RECT& r, const std::function<bool(uint32_t)>& test);
  static int CountPixels(const RECT& r, uint32_t pixel);
  // The window in front as the screen it is; NULL when it is another.
  template <class Screen>
  static Screen* InFront() {
    return dynamic_cast<Screen*>(CWnd::FromHandlePermanent(::GetForegroundWindow()));
  }

  hu::testing::PtyPair m_line{12};
  UiThread m_ui;
};

}  // namespace shell_test
