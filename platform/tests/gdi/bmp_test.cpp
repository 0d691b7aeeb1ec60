/*
 * Builds bitmap files in memory, writes them below a temporary device root and loads them through
 * SHLoadDIBitmap and LoadImageW. One small two-colour picture, given by Reference, is the measure
 * for everything: EncodeReference stores it in a chosen depth and row order, and the loaded
 * surface must give back the same pixels. The malformed cases start from such a good file and
 * damage it, so that a refusal comes from the damage. The fixture must have set the device root
 * before a path returned by Write can be loaded.
 */
#include "hu/device_path.h"
#include "test_canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using gdi_test::Px;

namespace {

// Two colours every depth can hold exactly (5-bit red and blue, green 0 or 255), in a pattern
// that shows a flipped or shifted picture. Width 5 makes every depth pad its rows.
constexpr int kW = 5, kH = 3;
// 132 survives five bits: 132 >> 3 is 16, and 16 widened again is 128 | 4 = 132. A value such as
// 128 would come back changed, and the exact comparisons would fail.
constexpr uint32_t kInk = Px(255, 0, 132), kPaper = Px(132, 255, 0);
// Ink lies at columns 0, 3 and 4 of row 0, columns 1 and 4 of row 1, and column 2 of row 2. The
// rows all differ, so a wrong row order cannot pass.
uint32_t Reference(int x, int y) { return (x + 2 * y) % 3 == 0 || (x == 4 && y == 0) ? kInk : kPaper; }

// Names a depth together with its compression, since 16 and 32 bits can each be stored with or
// without explicit masks.
enum class Kind { Bits1, Bits4, Bits8, Bits16Rgb555, Bits16Fields565, Bits16Fields555, Bits24, Bits32, Bits32Fields };

// What EncodeReference needs to lay out one kind. The masks are empty unless the compression is
// BI_BITFIELDS, and the two indices have a meaning only up to 8 bits.
struct Encoding {
  int bits;
  DWORD compression;
  std::vector<DWORD> masks;
  uint8_t inkIndex, paperIndex;  // palette depths
};

// The palette indices are unequal and, at 4 and 8 bits, away from entry 0, so a loader that
// misreads an index meets a filler colour instead of ink or paper.
Encoding EncodingOf(Kind k) {
  switch (k) {
    case Kind::Bits1: return {1, BI_RGB, {}, 1, 0};
    case Kind::Bits4: return {4, BI_RGB, {}, 3, 12};
    case Kind::Bits8: return {8, BI_RGB, {}, 200, 7};
    case Kind::Bits16Rgb555: return {16, BI_RGB, {}, 0, 0};
    case Kind::Bits16Fields565: return {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0, 0};
    case Kind::Bits16Fields555: return {16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, 0, 0};
    case Kind::Bits24: return {24, BI_RGB, {}, 0, 0};
    case Kind::Bits32: return {32, BI_RGB, {}, 0, 0};
    case Kind::Bits32Fields: return {32, BI_BITFIELDS, {0xFF0000, 0x00FF00, 0x0000FF}, 0, 0};
  }
  return {};
}

// Copies bytes because the header fields sit at offsets such as 2 and 10, which are not aligned
// for a uint32_t. The value goes in host byte order, which matches the file format on a
// little-endian machine. The caller must keep the whole field inside the vector, as nothing checks
// it.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) { std::memcpy(v.data() + at, &x, 4); }
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) { std::memcpy(v.data() + at, &x, 2); }

// A bitmap file of the reference picture, written the way common tools write them.
std::vector<uint8_t> EncodeReference(Kind kind, bool topDown) {
  Encoding e = EncodingOf(kind);
  // The palette is written in full, 2 to the power of the depth, because the header's colour count
  // stays 0, which stands for exactly that.
  size_t paletteCount = e.bits <= 8 ? (1u << e.bits) : 0;
  size_t tables = paletteCount * 4 + e.masks.size() * 4;
  size_t offset = 14 + 40 + tables;
  // Rows are rounded up to 4 bytes: five pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, so
  // a row takes 16 bytes, the last of them padding.
  size_t rowBytes = (static_cast<size_t>(kW) * e.bits + 31) / 32 * 4;
  std::vector<uint8_t> f(offset + rowBytes * kH, 0);
  f[0] = 'B', f[1] = 'M';
  Put32(f, 2, static_cast<uint32_t>(f.size()));
  Put32(f, 10, static_cast<uint32_t>(offset));
  Put32(f, 14, 40);
  Put32(f, 18, kW);
  // A negative height marks rows stored from the top; the cast keeps its two's complement bits.
  Put32(f, 22, static_cast<uint32_t>(topDown ? -kH : kH));
  Put16(f, 26, 1);
  Put16(f, 28, static_cast<uint16_t>(e.bits));
  Put32(f, 30, e.compression);
  // Masks and palette both begin at 54, after the 14 and 40 bytes of headers. They cannot collide,
  // as no kind has both.
  for (size_t i = 0; i < e.masks.size(); ++i) Put32(f, 54 + 4 * i, e.masks[i]);
  // Fills the palette with greys, from 0 up to 0xF0F0F0 and over again. Neither ink nor paper is
  // grey, so a wrong index shows. The two real colours must be written after this loop or it would
  // overwrite them.
  for (size_t i = 0; i < paletteCount; ++i) Put32(f, 54 + 4 * i, 0x00101010u * static_cast<uint32_t>(i % 16));
  if (paletteCount) {
    Put32(f, 54 + 4 * e.inkIndex, kInk);
    Put32(f, 54 + 4 * e.paperIndex, kPaper);
  }
  for (int y = 0; y < kH; ++y) {
    // Bottom-up, picture row 0 goes to the last slot, 2, and row 2 to slot 0.
    uint8_t* row = f.data() + offset + rowBytes * static_cast<size_t>(topDown ? y : kH - 1 - y);
    for (int x = 0; x < kW; ++x) {
      uint32_t p = Reference(x, y);
      uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
      uint8_t index = p == kInk ? e.inkIndex : e.paperIndex;
      switch (kind) {
        // The leftmost pixel takes the highest bit, so x = 4 is shifted by 3. The OR here and at 4
        // bits relies on the file having been filled with zeros.
        case Kind::Bits1: row[x / 8] |= static_cast<uint8_t>(index << (7 - x % 8)); break;
        case Kind::Bits4: row[x / 2] |= static_cast<uint8_t>(index << (x % 2 ? 0 : 4)); break;
        case Kind::Bits8: row[x] = index; break;
        case Kind::Bits16Rgb555:
        case Kind::Bits16Fields555: {
          // Ink becomes 31 << 10 | 16, which is 0x7C10.
          uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
          std::memcpy(row + 2 * x, &v, 2);
          break;
        }
        case Kind::Bits16Fields565: {
          // Green keeps six bits here: paper becomes 16 << 11 | 63 << 5, which is 0x87E0.
          uint16_t v = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
          std::memcpy(row + 2 * x, &v, 2);
          break;
        }
        case Kind::Bits24:
          row[3 * x] = static_cast<uint8_t>(b), row[3 * x + 1] = static_cast<uint8_t>(g),
                  row[3 * x + 2] = static_cast<uint8_t>(r);
          break;
        case Kind::Bits32:
        case Kind::Bits32Fields: std::memcpy(row + 4 * x, &p, 4); break;
      }
    }
  }
  return f;
}

// Gives each test an empty device tree of its own and removes it afterwards.
class BmpFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    root_ = std::filesystem::path(::testing::TempDir()) / ("bmp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "pics");
    hu::SetDeviceRoot(root_.string());
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The file's device path.
  std::u16string Write(const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so it is closed and flushed by the end of the statement, before
    // anyone loads the file. Each call replaces the file of the call before; an empty vector
    // leaves an empty file.
    std::ofstream(root_ / "pics" / "file.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return u"\\pics\\file.bmp";
  }

  std::filesystem::path root_;
};

TEST_F(BmpFiles, EveryDepthAndRowOrderGivesTheSamePicture) {
  const std::pair<Kind, const char*> kinds[] = {
      {Kind::Bits1, "1 bit"},
      {Kind::Bits4, "4 bits"},
      {Kind::Bits8, "8 bits"},
      {Kind::Bits16Rgb555, "16 bits 5-5-5"},
      {Kind::Bits16Fields565, "16 bits 5-6-5 fields"},
      {Kind::Bits16Fields555, "16 bits 5-5-5 fields"},
      {Kind::Bits24, "24 bits"},
      {Kind::Bits32, "32 bits"},
      {Kind::Bits32Fields, "32 bits fields"},
  };
  for (auto [kind, name] : kinds) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(name) + (topDown ? ", top-down" : ", bottom-up"));
      HBITMAP bitmap = SHLoadDIBitmap(Write(EncodeReference(kind, topDown)).c_str());
      ASSERT_NE(bitmap, nullptr);
      hu::Surface s = hu::gdi::BitmapSurface(bitmap);
      ASSERT_EQ(s.width, kW);
      ASSERT_EQ(s.height, kH);
      for (int y = 0; y < kH; ++y) {
        // The surface's row 0 is the top of the picture for both row orders, so one comparison
        // serves both.
        for (int x = 0; x < kW; ++x) ASSERT_EQ(s.Row(y)[x], Reference(x, y)) << x << "," << y;
      }
      DeleteObject(bitmap);
    }
  }
}

TEST_F(BmpFiles, LoadImageReadsTheFileAndStretchesToASizeAskedFor) {
  std::u16string path = Write(EncodeReference(Kind::Bits24, false));
  // A size of 0 by 0 keeps the file's own size.
  HANDLE same = LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(hu::gdi::BitmapSurface(static_cast<HBITMAP>(same)).Row(2)[4], Reference(4, 2));
  HANDLE doubled = LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 2 * kW, 2 * kH, LR_LOADFROMFILE);
  ASSERT_NE(doubled, nullptr);
  hu::Surface s = hu::gdi::BitmapSurface(static_cast<HBITMAP>(doubled));
  EXPECT_EQ(s.width, 2 * kW);
  // Pixel (9, 5) of the doubled picture comes from (9 / 2, 5 / 2) = (4, 2), the far corner.
  EXPECT_EQ(s.Row(5)[9], Reference(4, 2));
  EXPECT_EQ(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr) << "no bitmap resources";
  EXPECT_EQ(SHLoadDIBitmap(u"\\pics\\missing.bmp"), nullptr);
  DeleteObject(same);
  DeleteObject(doubled);
}

using Mutation = void (*)(std::vector<uint8_t>&);

// The 8-bit base is 1102 bytes: 54 of headers, 1024 of palette and three rows of 8. The 16-bit
// base holds its red, green and blue masks at 54, 58 and 62. There a green mask of 0x0FE0 shares
// bit 11 with red's 0xF800, and 0xF400 lacks bit 11 between its set bits.
TEST_F(BmpFiles, MalformedFilesGiveNull) {
  auto eight = [] { return EncodeReference(Kind::Bits8, false); };
  auto fields16 = [] { return EncodeReference(Kind::Bits16Fields565, false); };
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas convert to because they capture nothing.
    std::vector<uint8_t> (*base)();
    Mutation change;
  } cases[] = {
      {"empty file", eight, [](std::vector<uint8_t>& f) { f.clear(); }},
      {"shorter than the headers", eight, [](std::vector<uint8_t>& f) { f.resize(30); }},
      {"not BM", eight, [](std::vector<uint8_t>& f) { f[1] = 'A'; }},
      {"core header size", eight, [](std::vector<uint8_t>& f) { Put32(f, 14, 12); }},
      {"header size past the file", eight,
       [](std::vector<uint8_t>& f) {
         // A 124-byte header would end at 138, beyond the 100 bytes left.
         Put32(f, 14, 124);
         f.resize(100);
       }},
      {"zero width", eight, [](std::vector<uint8_t>& f) { Put32(f, 18, 0); }},
      {"negative width", eight, [](std::vector<uint8_t>& f) { Put32(f, 18, static_cast<uint32_t>(-5)); }},
      {"zero height", eight, [](std::vector<uint8_t>& f) { Put32(f, 22, 0); }},
      {"most negative height", eight, [](std::vector<uint8_t>& f) { Put32(f, 22, static_cast<uint32_t>(INT_MIN)); }},
      {"huge width, small file", eight, [](std::vector<uint8_t>& f) { Put32(f, 18, 0x7FFFFFFF); }},
      {"huge picture within side limits", eight,
       [](std::vector<uint8_t>& f) {
         // The header now promises 256,000,000 bytes of pixels, while the file keeps its 1102.
         Put32(f, 18, 16000);
         Put32(f, 22, 16000);
       }},
      {"two planes", eight, [](std::vector<uint8_t>& f) { Put16(f, 26, 2); }},
      {"7 bits a pixel", eight, [](std::vector<uint8_t>& f) { Put16(f, 28, 7); }},
      {"run-length compressed", eight, [](std::vector<uint8_t>& f) { Put32(f, 30, BI_RLE8); }},
      {"bit fields at 8 bits", eight, [](std::vector<uint8_t>& f) { Put32(f, 30, BI_BITFIELDS); }},
      {"more colours than the depth has", eight, [](std::vector<uint8_t>& f) { Put32(f, 46, 257); }},
      {"colour count near 2^32", eight, [](std::vector<uint8_t>& f) { Put32(f, 46, 0xFFFFFFFF); }},
      {"palette past the end", eight, [](std::vector<uint8_t>& f) { f.resize(14 + 40 + 100); }},
      {"pixels start inside the palette", eight, [](std::vector<uint8_t>& f) { Put32(f, 10, 14 + 40 + 16); }},
      {"pixels start past the end", eight, [](std::vector<uint8_t>& f) { Put32(f, 10, 0xFFFFFFF0); }},
      {"pixel data one byte short", eight, [](std::vector<uint8_t>& f) { f.pop_back(); }},
      {"a zero mask", fields16, [](std::vector<uint8_t>& f) { Put32(f, 58, 0); }},
      {"overlapping masks", fields16, [](std::vector<uint8_t>& f) { Put32(f, 58, 0x0FE0); }},
      {"a mask with a gap", fields16, [](std::vector<uint8_t>& f) { Put32(f, 54, 0xF400); }},
      {"a mask wider than the pixel", fields16, [](std::vector<uint8_t>& f) { Put32(f, 54, 0x1F0000); }},
      {"masks past the end", fields16, [](std::vector<uint8_t>& f) { f.resize(60); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so one case's damage does not reach the next.
    std::vector<uint8_t> file = c.base();
    c.change(file);
    std::u16string path = Write(file);
    EXPECT_EQ(SHLoadDIBitmap(path.c_str()), nullptr);
    EXPECT_EQ(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  }
}

}  // namespace
