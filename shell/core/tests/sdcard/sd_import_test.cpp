// The logo import from \SDMMC\logo.bmp: every pixel format the card may carry, and the files
// that must change nothing at all.
#include "bmp_builder.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/home/SdLogoImport.h"
#include "shell/testing/logo_store.h"

#include <gtest/gtest.h>

namespace {

using namespace sdcard_test;

class SdImport : public ::testing::Test, protected LogoStore {
protected:
  // The index is a global that a successful import changes to 101, so each test has to set it back
  // to 3.
  void SetUp() override { g_nLogoIndex = 3; }
  void PutCard(const std::string& file) { root.Write("SDMMC/logo.bmp", file); }
  // An import leaves its mark in three places: the picture on the disk, the configuration file and
  // the index in memory. A refused one must leave all three as they were, so they are checked
  // together.
  void ExpectNothingChanged() {
    EXPECT_EQ(root.Read(kDisk), "old picture");
    EXPECT_EQ(root.Read(kConfig), "[setting]\nlogo=3\n");
    EXPECT_EQ(g_nLogoIndex, 3);
  }
};

// Top-left red, top-right green, bottom-left blue, bottom-right white; grey elsewhere.
uint32_t Corners(int x, int y, uint32_t red, uint32_t green, uint32_t blue, uint32_t white, uint32_t grey) {
  // The far corner is fixed at x 399, y 249, so this suits 400 by 250 pictures only. The values
  // are passed through untouched, which lets callers give palette indexes or 16-bit pixels as well
  // as 0xRRGGBB.
  if (y == 0) return x == 0 ? red : x == 399 ? green : grey;
  if (y == 249) return x == 0 ? blue : x == 399 ? white : grey;
  return grey;
}

TEST_F(SdImport, TwentyFourBitPictureLandsUprightAtTheLogoPlaceAndIsRecorded) {
  Bmp bmp;
  // Four different corners make a flipped or mirrored import visible: as the file stores its
  // bottom row first, a reader that forgot this would put blue where red belongs.
  bmp.pixel = [](int x, int y) { return Corners(x, y, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080); };
  PutCard(bmp.File());
  ASSERT_TRUE(ImportLogoFromSd());
  const std::string picture = root.Read(kDisk);
  ASSERT_EQ(picture.size(), kPictureBytes);
  // The logo's origin lies at x 200, y 100 of the picture, so its corner (399, 249) is found at
  // (599, 349).
  EXPECT_EQ(PixelAt(picture, 200, 100), 0xF800);
  EXPECT_EQ(PixelAt(picture, 599, 100), 0x07E0);
  EXPECT_EQ(PixelAt(picture, 200, 349), 0x001F);
  EXPECT_EQ(PixelAt(picture, 599, 349), 0xFFFF);
  // Grey 0x808080 keeps the top 5, 6 and 5 bits of its channels: 16, 32 and 16, which pack to
  // 0x8410.
  EXPECT_EQ(PixelAt(picture, 300, 200), 0x8410);
  EXPECT_EQ(PixelAt(picture, 199, 100), PixelAt(background, 199, 100));  // the background around it stays
  EXPECT_EQ(PixelAt(picture, 200, 350), PixelAt(background, 200, 350));
  // The imported logo gets number 101, and it must appear both in memory and in the configuration
  // file.
  EXPECT_EQ(g_nLogoIndex, 101);
  EXPECT_EQ(root.Read(kConfig), "[setting]\nlogo=101\n");
}

TEST_F(SdImport, EveryPixelFormatBecomesRgb565) {
  std::vector<uint32_t> palette(256, 0);
  palette[1] = 0xFF0000;
  palette[2] = 0x00FF00;
  palette[3] = 0x0000FF;
  palette[4] = 0xFFFFFF;
  // In 5-6-5 this becomes 2, 13 and 10, packed as 0x11AA. Three different channels would reveal
  // swapped colours that a grey would hide.
  palette[5] = 0x123456;
  struct Case {
    const char* name;
    Bmp bmp;
    uint16_t topLeft, topRight, bottomLeft, bottomRight, grey;
  };
  auto corners = [](uint32_t r, uint32_t g, uint32_t b, uint32_t w, uint32_t grey) {
    // Captured by value, because the returned function is called from File() long after the
    // parameters of the outer lambda are gone.
    return [=](int x, int y) { return Corners(x, y, r, g, b, w, grey); };
  };
  Bmp paletted{.bitCount = 8, .palette = palette, .pixel = corners(1, 2, 3, 4, 5)};
  Bmp shortPalette{.bitCount = 8,
                   .clrUsed = 6,
                   .palette = {0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x123456},
                   .pixel = corners(1, 2, 3, 4, 200)};  // 200 lies past the file's colours: black
  // Without masks, 16-bit pixels are read as 5-5-5. Green has to grow from five bits to six with a
  // zero at the end: 31 becomes 62, so pure green is expected as 0x07C0 and white as 0xFFDF, not
  // 0xFFFF.
  Bmp rgb555{.bitCount = 16, .pixel = corners(0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210)};
  Bmp bitfields555{.bitCount = 16,
                   .compression = 3,
                   .masks = {0x7C00, 0x03E0, 0x001F},
                   .pixel = corners(0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210)};
  // These masks already match the picture's layout, so pixels must arrive unchanged, as 0x1234
  // does.
  Bmp bitfields565{.bitCount = 16,
                   .compression = 3,
                   .masks = {0xF800, 0x07E0, 0x001F},
                   .pixel = corners(0xF800, 0x07E0, 0x001F, 0xFFFF, 0x1234)};
  // Only the grey has its fourth byte set, to 0x80, yet the expected colour is the same 0x8410 as
  // for 24 bits: that byte must not influence the result.
  Bmp bgra{.bitCount = 32, .pixel = corners(0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x80808080)};
  Bmp bitfields32{.bitCount = 32,
                  .compression = 3,
                  .masks = {0xFF0000, 0xFF00, 0xFF},
                  .pixel = corners(0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080)};
  const Case cases[] = {
      {"8 bits with a palette", paletted, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x11AA},
      {"8 bits, fewer colours than indexes", shortPalette, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000},
      {"16 bits 5-5-5", rgb555, 0xF800, 0x07C0, 0x001F, 0xFFDF, 0x8410},
      {"16 bits, 5-5-5 masks", bitfields555, 0xF800, 0x07C0, 0x001F, 0xFFDF, 0x8410},
      {"16 bits, 5-6-5 masks", bitfields565, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x1234},
      {"32 bits", bgra, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410},
      {"32 bits with masks", bitfields32, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutCard(c.bmp.File());
    ASSERT_TRUE(ImportLogoFromSd());
    const std::string picture = root.Read(kDisk);
    EXPECT_EQ(PixelAt(picture, 200, 100), c.topLeft);
    EXPECT_EQ(PixelAt(picture, 599, 100), c.topRight);
    EXPECT_EQ(PixelAt(picture, 200, 349), c.bottomLeft);
    EXPECT_EQ(PixelAt(picture, 599, 349), c.bottomRight);
    // This is the logo's pixel (200, 100), well inside the picture and so always the filling
    // colour.
    EXPECT_EQ(PixelAt(picture, 400, 200), c.grey);
  }
}

TEST_F(SdImport, MalformedFilesChangeNothing) {
  Bmp good;
  // A row takes 400 * 3 = 1200 bytes, already a multiple of four, and 250 rows make the 300000.
  const std::string file = good.File();  // 24 bits: headers 54 bytes, pixels 300000 bytes
  Bmp paletted{.bitCount = 8, .palette = std::vector<uint32_t>(256, 0)};
  const std::string pal = paletted.File();
  struct Case {
    const char* name;
    std::string file;
  };
  // Each row departs from a file the import would accept. With32 patches header fields by byte
  // offset: 2 is the file size, 10 the pixel offset, 14 the header size and 46 the palette count.
  // The wrapping offset matters because 0xFFFFFFF0 + 300000 is 299984 in 32 bits, which would seem
  // to fit in the 300054-byte file. In the short palette row the count field is 0, which for 8
  // bits means 256 entries, while only 16 are present.
  const Case cases[] = {
      {"empty", ""},
      {"not BM", "BN" + file.substr(2)},
      {"headers cut short", file.substr(0, 40)},
      {"401 wide", Bmp{.width = 401}.File()},
      {"249 high", Bmp{.height = 249}.File()},
      {"rows from the top", Bmp{.height = -250}.File()},
      {"1 bit per pixel", Bmp{.bitCount = 1}.File()},
      {"4 bits per pixel", Bmp{.bitCount = 4, .palette = std::vector<uint32_t>(16, 0)}.File()},
      {"run-length compressed", Bmp{.bitCount = 8, .compression = 1, .palette = std::vector<uint32_t>(256, 0)}.File()},
      {"masks on 24 bits", Bmp{.compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}}.File()},
      {"pixel data cut short", file.substr(0, file.size() - 1)},
      {"file size larger than the file", With32(file, 2, static_cast<uint32_t>(file.size() + 1))},
      {"file size shorter than the picture", With32(file, 2, static_cast<uint32_t>(file.size() - 1200))},
      {"pixel offset past the end", With32(file, 10, static_cast<uint32_t>(file.size() + 10))},
      {"pixel offset wrapping around", With32(file, 10, 0xFFFFFFF0u)},
      {"pixel offset inside the headers", With32(file, 10, 20)},
      {"header size huge", With32(file, 14, 0xFFFFFFF0u)},
      {"palette count huge", With32(pal, 46, 100000)},
      {"palette shorter than its count", Bmp{.bitCount = 8, .palette = std::vector<uint32_t>(16, 0)}.File()},
      {"masks missing", Bmp{.bitCount = 16, .compression = 3}.File()},
  };
  // Nothing is restored between cases: a refused file may not change anything, so the next case
  // starts from the same state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutCard(c.file);
    EXPECT_FALSE(ImportLogoFromSd());
    ExpectNothingChanged();
  }
}

TEST_F(SdImport, NoCardFileOrNoBackgroundChangesNothing) {
  EXPECT_FALSE(ImportLogoFromSd());
  ExpectNothingChanged();

  // A default Bmp is a valid black 400 by 250 picture at 24 bits, so the missing background is the
  // only reason left to refuse.
  PutCard(Bmp{}.File());
  std::filesystem::remove(root.Path() / (std::string(kStore) + "logobg.bin"));
  EXPECT_FALSE(ImportLogoFromSd());
  ExpectNothingChanged();
}

// The card's logo is recorded only when the device took it.
TEST_F(SdImport, RefusedDeviceWriteIsReportedAndNotRecorded) {
  PutCard(Bmp{}.File());
  // The card's file is valid, so the failure arises at the device, after which neither the
  // configuration nor the index may say 101.
  root.Write("dev/DSK9.fault", "write");
  EXPECT_FALSE(ImportLogoFromSd());
  ExpectNothingChanged();
}

}  // namespace
