// The title bar that every skinned screen shows, for screen tests: the main skin's "top" and
// "back" buttons and its title font, one-colour pictures for the title buttons and the volume
// indicator, and all of it freed again after the test.
#pragma once

#include "platform/testing/test_bitmaps.h"
#include "skin/main_skin.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"

#include <tinyxml.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace skin_test {

constexpr COLORREF kTopUp = RGB(0, 200, 0);
constexpr COLORREF kTopDown = RGB(0, 0, 230);
constexpr COLORREF kBackUp = RGB(200, 200, 0);
constexpr COLORREF kVolumeIcon = RGB(250, 120, 0);
constexpr COLORREF kMuteIcon = RGB(250, 0, 120);
inline COLORREF VolumeDigitColor(int digit) { return RGB(40 + digit * 20, 10, 90); }
inline uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

constexpr RECT kTopButton{690, 0, 790, 60};  // command 10200
constexpr RECT kBackButton{10, 0, 110, 60};  // command 10201

// Writes the main skin file with the two title buttons at the device root and builds the main
// record from it.
inline bool BuildTitleBarSkin(const std::filesystem::path& root) {
  std::ofstream(root / "uiconfig.xml") << R"(<skin><title><buttons>
      <button><name LocX="690" LocY="0" width="100" height="60" id="10200">top</name></button>
      <button><name LocX="10" LocY="0" width="100" height="60" id="10201">back</name></button>
    </buttons></title><font><FontSize><titlesize size="30"/></FontSize></font></skin>)";
  if (!LoadSkinDoc("\\uiconfig.xml")) return false;
  g_pMainSkin = new CMainSkin(SkinDocRoot());
  return true;
}

inline void MakeTitleBarImages() {
  using hu::testing::SolidBitmap;
  g_hTopUpBmp = SolidBitmap(100, 60, kTopUp);
  g_hTopDnBmp = SolidBitmap(100, 60, kTopDown);
  g_hBackUpBmp = SolidBitmap(100, 60, kBackUp);
  g_hBackDnBmp = SolidBitmap(100, 60, kTopDown);
  g_hVolumeBmp = SolidBitmap(25, 40, kVolumeIcon);
  g_hMuteBmp = SolidBitmap(25, 40, kMuteIcon);
  for (int d = 0; d < 10; ++d) g_ahVolumeNum[d] = SolidBitmap(16, 30, VolumeDigitColor(d));
}

inline void FreeTitleBarSkin() {
  for (HBITMAP* b : {&g_hTopUpBmp, &g_hTopDnBmp, &g_hBackUpBmp, &g_hBackDnBmp, &g_hVolumeBmp, &g_hMuteBmp}) {
    if (*b) DeleteObject(*b);
    *b = nullptr;
  }
  for (HBITMAP& b : g_ahVolumeNum) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
  DeleteSkinRecord(g_pMainSkin);
  delete g_pSkinDoc;
  g_pSkinDoc = nullptr;
}

}  // namespace skin_test
