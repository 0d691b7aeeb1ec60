// The tests' one view of the skinned base every screen inherits: its images and the release it
// has pending, only looked at. The base keeps them to itself; the screens' own probes reach them
// here.
#pragma once

#include "skin/CeBasicDlg.h"

namespace skin_test {

class ScreenProbe {
public:
  explicit ScreenProbe(CCeBasicDlg& screen) : m_screen(screen) {}

  // The off-screen image as last drawn, and its DC.
  HBITMAP Image() const { return static_cast<HBITMAP>(m_screen.m_bmpMem.GetSafeHandle()); }
  COLORREF ImagePixel(int x, int y) const { return m_screen.m_dcMem.GetPixel(x, y); }
  // The clean image that erases it (the wallpaper with the title strip and bar): NULL without one.
  HBITMAP Background() const { return static_cast<HBITMAP>(m_screen.m_bmpBg.GetSafeHandle()); }
  // The wallpaper the screen holds.
  HBITMAP Wallpaper() const { return m_screen.m_hBgBmp; }
  // A button's release is pending for the screen to fire it.
  BOOL Releasing() const { return m_screen.m_bReleasing; }

private:
  CCeBasicDlg& m_screen;
};

}  // namespace skin_test
