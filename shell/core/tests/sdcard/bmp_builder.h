// Bitmap files as a card might carry them, built field by field so a test can spoil any field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sdcard_test {

struct Bmp {
  int width = 400;
  int height = 250;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t clrUsed = 0;
  std::vector<uint32_t> masks;    // written after the 40-byte header when not empty
  std::vector<uint32_t> palette;  // 0x00RRGGBB entries
  // The pixel at (x, y), y from the top, as the file stores it (index, 16-bit value or 0xRRGGBB).
  std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0; };

  std::string File() const {
    std::string head, tables, pixels;
    const int rows = height < 0 ? -height : height;
    const size_t stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    for (uint32_t m : masks) Put32(tables, m);
    for (uint32_t c : palette) Put32(tables, c);
    for (int row = rows - 1; row >= 0; --row) {  // bottom row first
      std::string line;
      for (int x = 0; x < width; ++x) {
        const uint32_t p = pixel(x, row);
        for (int b = 0; b < bitCount / 8; ++b) line += static_cast<char>(p >> (8 * b));
      }
      line.resize(stride, '\0');
      pixels += line;
    }
    const uint32_t offBits = 14 + 40 + static_cast<uint32_t>(tables.size());
    head = "BM";
    Put32(head, offBits + static_cast<uint32_t>(pixels.size()));
    Put32(head, 0);
    Put32(head, offBits);
    Put32(head, 40);
    Put32(head, static_cast<uint32_t>(width));
    Put32(head, static_cast<uint32_t>(height));
    Put16(head, 1);
    Put16(head, bitCount);
    Put32(head, compression);
    Put32(head, static_cast<uint32_t>(pixels.size()));
    Put32(head, 2835);
    Put32(head, 2835);
    Put32(head, clrUsed);
    Put32(head, 0);
    return head + tables + pixels;
  }

  static void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v);
    s += static_cast<char>(v >> 8);
  }
  static void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v));
    Put16(s, static_cast<uint16_t>(v >> 16));
  }
};

// Puts a 32-bit value into a built file at a byte offset (to spoil a header field).
inline std::string With32(std::string file, size_t at, uint32_t value) {
  for (int b = 0; b < 4; ++b) file[at + b] = static_cast<char>(value >> (8 * b));
  return file;
}

}  // namespace sdcard_test
