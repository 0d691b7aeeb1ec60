/*
 * Turns a canvas into the bytes of a picture file in memory, then writes them to disk in one go.
 * Both writers fill a vector, header first and pixels after, through the little-endian helpers,
 * and pass it to one saving function whose stream state becomes their result.
 */
#include "picture_files.h"

#include "hu/text_record.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool WriteBmp(const std::string& hostPath, const Canvas& canvas) {
  const int w = canvas.Width();
  const int h = canvas.Height();
  // Each row is padded to a multiple of 4 bytes, as the bitmap format demands: a width of 5 gives
  // 15 bytes, rounded up to 16.
  const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t imageSize = stride * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + imageSize);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // The height in the header is positive, which means that the bottom row comes first.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const DWORD p = canvas.Pixel(x, y);
      // The pixel has blue in its low byte, so this order gives the blue, green, red that the
      // format wants.
      out.push_back(p & 0xFF);
      out.push_back((p >> 8) & 0xFF);
      out.push_back((p >> 16) & 0xFF);
    }
    out.resize(out.size() + (stride - static_cast<uint32_t>(w) * 3));
  }
  hu::text_record::Saved(canvas.Dc(), hostPath);
  return Save(hostPath, out);
}

bool WriteRgb565(const std::string& hostPath, const Canvas& canvas) {
  std::vector<uint8_t> out = {'H', 'U', 'L', 'O', 'G', 'O', 0, 0};
  out.reserve(8 + static_cast<size_t>(canvas.Width()) * canvas.Height() * 2);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const DWORD p = canvas.Pixel(x, y);
      const uint32_t r = (p >> 16) & 0xFF;
      const uint32_t g = (p >> 8) & 0xFF;
      const uint32_t b = p & 0xFF;
      // Keeps the top 5, 6 and 5 bits: red 0xFF, green 0x80, blue 0x08 give 0xF800 | 0x0400 |
      // 0x0001 = 0xFC01.
      Put16(out, ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
    }
  }
  return Save(hostPath, out);
}
