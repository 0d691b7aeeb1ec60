// The generated device image as the programs load it.
#include <windows.h>
#include "hu/device_path.h"
#include "hu/text.h"
#include "platform/testing/build_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ImageRoot() { return hu::testing::DeviceImage().string(); }

// Cuts the image root off the host path and turns the rest into device form: a/b.bmp under the
// root becomes \a\b.bmp.
std::u16string DevicePathOf(const fs::path& host) {
  std::u16string path = u"\\" + hu::FromUtf8(fs::relative(host, ImageRoot()).string());
  for (char16_t& ch : path) {
    if (ch == u'/') ch = u'\\';
  }
  return path;
}

TEST(DeviceImage, EveryBitmapLoadsThroughTheDevicePathWithItsOwnSize) {
  // The paths built below no longer carry the host root, so it is set before the first load.
  hu::SetDeviceRoot(ImageRoot());
  int bitmaps = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ImageRoot())) {
    if (entry.path().extension() != ".bmp") continue;
    ++bitmaps;
    const std::u16string device = DevicePathOf(entry.path());
    HBITMAP bitmap = SHLoadDIBitmap(device.c_str());
    ASSERT_NE(bitmap, nullptr) << entry.path();
    BITMAP info{};
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    std::ifstream file(entry.path(), std::ios::binary);
    // 26 bytes reach just past the height: width lies at offset 18, height at 22, 4 bytes each.
    char header[26];
    file.read(header, sizeof header);
    int32_t width = 0;
    int32_t height = 0;
    memcpy(&width, header + 18, 4);
    memcpy(&height, header + 22, 4);
    EXPECT_EQ(info.bmWidth, width) << entry.path();
    EXPECT_EQ(info.bmHeight, height) << entry.path();
    DeleteObject(bitmap);
  }
  // Without a lower bound, an image with no bitmaps would pass, since the loop would check
  // nothing.
  EXPECT_GT(bitmaps, 600);
}

TEST(DeviceImage, WallpapersAndBootLogosHaveTheirSizes) {
  const fs::path app = ImageRoot() + "/ResidentFlash2/app";
  for (int i = 0; i < 18; ++i) {
    // A row of 800 * 3 = 2400 bytes divides by 4, so there is no padding to count.
    EXPECT_EQ(fs::file_size(app / "skin" / ("skin" + std::to_string(i) + ".bmp")), 54u + 800 * 480 * 3);
  }
  EXPECT_EQ(fs::file_size(app / "logo" / "logobg.bin"), 8u + 800 * 480 * 2);
  EXPECT_EQ(fs::file_size(app / "logo" / "default.bin"), 8u + 800 * 480 * 2);
  for (int group = 0; group < 3; ++group) {
    for (int slot = 0; slot < 6; ++slot) {
      char name[16];
      // Names run on by 17 from group to group: 0001 to 0006, 0018 to 0023, 0035 to 0040.
      snprintf(name, sizeof name, "%04d.bin", group * 17 + slot + 1);
      EXPECT_EQ(fs::file_size(app / "logo" / name), 8u + 400 * 250 * 2) << name;
    }
  }
}

}  // namespace
