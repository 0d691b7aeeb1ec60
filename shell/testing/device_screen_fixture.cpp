/*
 * Puts the process-wide state a screen test relies on into a known start, restores the clock
 * afterwards, and reads pixels back from the composed screen.
 */
#include "device_screen_fixture.h"

#include "hu/clock.h"
#include "hu/screen.h"
#include "shared_skin.h"
#include "shell/core/base/ShellSkinHost.h"
#include "skin/screen_state.h"

namespace shell_test {

void DeviceScreenFixture::SetUp() {
  WriteBmp(m_line.Root() / "ResidentFlash2/app/skin/skin0.bmp", 800, 480, kWallpaper);
  g_bMute = FALSE;
  g_bBacksight = FALSE;
  StoreVolume(0);
  hu::screen::ResetOverlay();
  InstallShellSkinHost();
}

void DeviceScreenFixture::TearDown() {
  FreeSharedSkin();
  hu::clock::SetDeviceOffsetMs(0);
  hu::clock::UseReal();
}

// The mask drops the top byte, leaving a plain 24-bit colour to compare.
uint32_t DeviceScreenFixture::At(int x, int y) { return hu::screen::Compose().Row(y)[x] & 0xFFFFFF; }

// One composed frame serves the whole scan, so the pixels belong to the same moment. The rectangle
// is not clipped and must lie within the screen.
bool DeviceScreenFixture::AnyPixel(const RECT& r, const std::function<bool(uint32_t)>& test) {
  const hu::Surface frame = hu::screen::Compose();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (test(frame.Row(y)[x] & 0xFFFFFF)) return true;
  return false;
}

int DeviceScreenFixture::CountPixels(const RECT& r, uint32_t pixel) {
  const hu::Surface frame = hu::screen::Compose();
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += (frame.Row(y)[x] & 0xFFFFFF) == pixel;
  return count;
}

}  // namespace shell_test
