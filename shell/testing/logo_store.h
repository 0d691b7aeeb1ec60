// A device root with the boot-logo store's files, and the picture that the device should then hold.
#pragma once

#include "platform/testing/temp_device_root.h"

#include <cstdint>
#include <string>

namespace sdcard_test {

constexpr size_t kPictureBytes = 800 * 480 * 2;
constexpr size_t kLogoOffset = 100 * 1600 + 200 * 2;  // x 200, y 100 in the picture
constexpr const char* kDisk = "dev/DSK9";
constexpr const char* kStore = "ResidentFlash2/app/logo/";
constexpr const char* kConfig = "ResidentFlash/config/config.ini";

// Bytes that differ from one position to the next, so a misplaced copy shows.
inline std::string Pattern(size_t size, uint8_t seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
  return bytes;
}

// The 400 x 250 logo rows (800 bytes each) laid into the picture at x 200, y 100.
inline std::string Composed(std::string picture, const std::string& rows) {
  for (size_t r = 0; r < 250; ++r) picture.replace(kLogoOffset + r * 1600, 800, rows, r * 800, 800);
  return picture;
}

// The pixel of the device's picture at (x, y).
inline uint16_t PixelAt(const std::string& picture, size_t x, size_t y) {
  const size_t at = y * 1600 + x * 2;
  return static_cast<uint16_t>(static_cast<uint8_t>(picture[at]) | static_cast<uint8_t>(picture[at + 1]) << 8);
}

class LogoStore {
public:
  LogoStore() {
    root.Write(std::string(kStore) + "logobg.bin", "BGHEADER" + background);
    root.Write(kConfig, "[setting]\nlogo=3\n");
    root.Write(kDisk, "old picture");
  }

  hu::testing::TempDeviceRoot root;
  const std::string background = Pattern(kPictureBytes, 1);
};

}  // namespace sdcard_test
