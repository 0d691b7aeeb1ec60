/*
 * Checks bitmaps and device contexts as objects: what creation gives, how handles behave when
 * selected, saved and deleted, and how pixels in memory relate to what is drawn. The DIB section
 * tests go through MakeDib, then write on one side, by a drawing call or straight through the bits
 * pointer, and read on the other. The device context tests rely on SelectObject returning the
 * object it replaced, or null when it refuses. Bitmaps are mostly deleted after the DC that holds
 * them, except where deletion while selected is the point.
 */
#include "test_canvas.h"

#include <gtest/gtest.h>

using gdi_test::Canvas;
using gdi_test::Px;

namespace {

// Extends the header by the three masks that BI_BITFIELDS reads right behind it; BITMAPINFO itself
// has space for only one entry.
struct DibInfo {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};

// A negative height asks for rows from the top. The masks count only with BI_BITFIELDS, so callers
// pass zeros otherwise. On success the address of the pixels is stored through the last argument,
// and the caller owns the bitmap.
HBITMAP MakeDib(int width, int height, WORD bits, DWORD compression, DWORD r, DWORD g, DWORD b, void** pixels) {
  DibInfo info{{sizeof(BITMAPINFOHEADER), width, height, 1, bits, compression, 0, 0, 0, 0, 0}, {r, g, b}};
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, pixels, nullptr, 0);
}

TEST(Bitmaps, CompatibleBitmapsStartBlackAndDescribeThemselves) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 30, 20);
  ASSERT_NE(bitmap, nullptr);
  hu::Surface pixels = hu::gdi::BitmapSurface(bitmap);
  EXPECT_EQ(pixels.width, 30);
  EXPECT_TRUE(std::all_of(pixels.pixels.begin(), pixels.pixels.end(), [](uint32_t p) { return p == 0; }));
  BITMAP bm{};
  EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 30);
  EXPECT_EQ(bm.bmHeight, 20);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // Only a DIB section shows its memory to the caller; the 16-bit test below expects the pointer
  // there.
  EXPECT_EQ(bm.bmBits, nullptr);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), 0) << "a deleted handle is refused";
  // Ten thousand million pixels of 4 bytes would be 40 GB, more than a 32-bit size can count.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr) << "no picture that size";
}

TEST(Bitmaps, SixteenBitDibSectionsKeepTheirOwnPixelsCoherentWithDrawing) {
  struct Case {
    const char* name;
    int height;  // positive: rows stored bottom up
    DWORD compression, r, g, b;
    // Full red as this layout stores it: the top five bits, or bits 10 to 14 in 5-5-5.
    uint16_t red;
  } cases[] = {
      {"5-6-5 top-down", -3, BI_BITFIELDS, 0xF800, 0x07E0, 0x001F, 0xF800},
      {"5-6-5 bottom-up", 3, BI_BITFIELDS, 0xF800, 0x07E0, 0x001F, 0xF800},
      {"5-5-5 (plain 16 bits)", 3, BI_RGB, 0, 0, 0, 0x7C00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    void* bits = nullptr;
    HBITMAP dib = MakeDib(3, c.height, 16, c.compression, c.r, c.g, c.b, &bits);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, dib);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));  // top-left
    // A row is 3 pixels padded to 8 bytes; the top row is the last in memory when bottom-up.
    auto* rows = static_cast<uint16_t*>(bits);
    // Rows are 4 uint16_t apart. Bottom-up, the top row starts at index 8 and the bottom row at 0;
    // top-down it is the reverse.
    int topRow = c.height > 0 ? 2 : 0, bottomRow = 2 - topRow;
    EXPECT_EQ(rows[topRow * 4], c.red);
    // No GDI call announces this write, so both GetPixel and the BitBlt below must pick it up from
    // the memory itself.
    rows[bottomRow * 4 + 2] = c.red;  // bottom-right, written by the caller
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
    Canvas copy(3, 3);
    BitBlt(copy.dc(), 0, 0, 3, 3, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(copy.At(2, 2), Px(255, 0, 0));
    EXPECT_EQ(copy.At(1, 1), 0u);
    DIBSECTION ds{};
    EXPECT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

TEST(Bitmaps, ThirtyTwoBitDibSectionBitsAreBlueGreenRedBytes) {
  void* bits = nullptr;
  HBITMAP dib = MakeDib(2, 2, 32, BI_RGB, 0, 0, 0, &bits);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, dib);
  SetPixel(dc, 1, 0, RGB(0x11, 0x22, 0x33));
  auto* bytes = static_cast<uint8_t*>(bits);
  // A row is two pixels of 4 bytes, so 8 skips the bottom row and 4 the left pixel.
  const uint8_t* topRight = bytes + 8 + 4;  // bottom-up: the top row is the second in memory
  EXPECT_EQ(topRight[0], 0x33);
  EXPECT_EQ(topRight[1], 0x22);
  EXPECT_EQ(topRight[2], 0x11);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(Bitmaps, UnsupportedDibSectionsAreRefused) {
  // Starts out non-null so that the check after the first call proves that a failure clears the
  // pointer.
  void* bits = reinterpret_cast<void*>(1);
  // These masks are contiguous and do not overlap, but 4-4-8 is not a layout that is taken.
  EXPECT_EQ(MakeDib(4, 4, 16, BI_BITFIELDS, 0xF000, 0x0F00, 0x00FF, &bits), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(MakeDib(0, 4, 32, BI_RGB, 0, 0, 0, &bits), nullptr);
  EXPECT_EQ(MakeDib(4, 4, 8, BI_RGB, 0, 0, 0, &bits), nullptr);
}

TEST(DeviceContexts, ABitmapIsInOneMemoryDcAtATime) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  // The default bitmap is kept because selecting it again is what releases the other one for a
  // second DC.
  HGDIOBJ defaultBitmap = SelectObject(a, bitmap);
  BITMAP bm{};
  GetObject(defaultBitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1) << "a new memory DC holds a 1x1 bitmap";
  EXPECT_EQ(SelectObject(b, bitmap), nullptr);
  SelectObject(a, defaultBitmap);
  EXPECT_NE(SelectObject(b, bitmap), nullptr);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(bitmap);
}

TEST(DeviceContexts, DeletingASelectedBitmapLeavesTheDcUsable) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
  SelectObject(dc, bitmap);
  // The delete succeeds at once, though the DC goes on drawing into the picture.
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_NE(SetPixel(dc, 1, 1, RGB(1, 2, 3)), CLR_INVALID) << "the picture lives while the DC holds it";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

// Two states are stacked: the first from before any change, the second with the red brush, the
// text colour and the clip in place. Restoring -1 undoes just the background mode, and restoring
// the first state undoes the rest and empties the stack.
TEST(DeviceContexts, RestoreDcBringsBackObjectsColoursAndClip) {
  Canvas c(10, 10);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  int saved = SaveDC(c.dc());
  ASSERT_EQ(saved, 1);
  SelectObject(c.dc(), red);
  SetTextColor(c.dc(), RGB(1, 1, 1));
  IntersectClipRect(c.dc(), 0, 0, 2, 2);
  SaveDC(c.dc());
  SetBkMode(c.dc(), TRANSPARENT);
  EXPECT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetBkMode(c.dc()), OPAQUE) << "-1: the state saved last";
  EXPECT_EQ(GetTextColor(c.dc()), RGB(1, 1, 1));
  EXPECT_TRUE(RestoreDC(c.dc(), saved));
  EXPECT_EQ(GetTextColor(c.dc()), RGB(0, 0, 0));
  EXPECT_FALSE(RestoreDC(c.dc(), 1)) << "that state was used up";
  Rectangle(c.dc(), 0, 0, 10, 10);
  // The pixel lies outside the 2 x 2 clip set earlier, so white here proves that both the brush
  // and the clip were restored.
  EXPECT_EQ(c.At(5, 5), Px(255, 255, 255)) << "white stock brush again, no clip";
  // The restore has already taken the red brush out of the DC, so it can be deleted.
  DeleteObject(red);
}

TEST(DeviceContexts, StockObjectsSurviveDeleteObject) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  ASSERT_NE(black, nullptr);
  // The result is left unchecked; that the handle still describes a black brush afterwards is what
  // counts.
  DeleteObject(black);
  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(black, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), static_cast<DWORD>(OBJ_FONT));
  EXPECT_EQ(GetStockObject(99), nullptr);
}

}  // namespace
