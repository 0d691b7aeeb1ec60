#include <Unziplib.h>
#include "text_file.h"

#include <string>

HBITMAP UnZipFile(UINT index) {
  if (index >= kWallpaperCount) return nullptr;
  const std::string number = std::to_string(index);
  const std::u16string path =
      u"\\ResidentFlash2\\app\\skin\\skin" + std::u16string(number.begin(), number.end()) + u".bmp";
  return SHLoadDIBitmap(path.c_str());
}

// The shell writes the chosen index to config.ini before it tells the screens, so reading the
// file each time gives every program the wallpaper just chosen.
HBITMAP SHRELoadBgBmp() {
  const int index = hu::device::ReadConfigInt("setting", "mainbmpindex", 0);
  return index < 0 ? nullptr : UnZipFile(static_cast<UINT>(index));
}
