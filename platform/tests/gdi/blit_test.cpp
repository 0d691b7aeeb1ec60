/*
 * Draws small pictures through the GDI blit calls and compares the resulting pixels with values
 * worked out in the test. The clipping, overlap and stretch tests fill a canvas through
 * PaintSource and ask SourcePixel which colour each destination pixel should hold, so source and
 * expectation share one formula. The other tests use flat colours, where a single pixel shows the
 * result. Colours meet in two layouts: pixels read back are 0xRRGGBB, while the drawing calls take
 * a COLORREF with red in the low byte. The last test checks the 5-6-5 conversions alone, without a
 * device context.
 */
#include "test_canvas.h"

#include <gtest/gtest.h>

using gdi_test::Canvas;
using gdi_test::Px;

namespace {

// Every source pixel distinct, so a misplaced one shows.
uint32_t SourcePixel(int x, int y) {
  // Coordinates 0 to 3 give 40, 90, 140 and 190, and blue is fixed at 0x80, so no source pixel
  // equals the 0 expected where nothing was drawn. Coordinates above 4 would wrap in the uint8_t:
  // 40 + 50 * 5 is 290.
  return Px(static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(40 + 50 * y), 0x80);
}

// Paints through SetPixel, so red, taken from bits 16 to 23 of the pixel, has to be handed to RGB
// first.
void PaintSource(Canvas& c, int w, int h) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t p = SourcePixel(x, y);
      SetPixel(c.dc(), x, y, RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
    }
  }
}

struct BlitCase {
  const char* name;
  // Destination corner, size, then the source corner that lands on the destination corner.
  int x, y, w, h, xs, ys;
  RECT clip;  // of the destination; empty: none
};

TEST(BitBlt, ClipsToBothBitmapsAndTheClipRectAtEveryEdge) {
  const BlitCase cases[] = {
      {"inside", 2, 2, 4, 4, 0, 0, {}},
      {"past the destination's left and top", -2, -1, 4, 4, 0, 0, {}},
      {"past the destination's right and bottom", 6, 5, 4, 4, 0, 0, {}},
      {"source starting left of and above the source", 2, 2, 4, 4, -1, -2, {}},
      {"source running past the source's right and bottom", 1, 1, 6, 6, 1, 2, {}},
      {"wholly outside the destination", 9, 0, 4, 4, 0, 0, {}},
      {"wholly outside the source", 0, 0, 4, 4, 4, 0, {}},
      {"clip rectangle of the destination", 0, 0, 4, 4, 0, 0, {1, 2, 3, 8}},
      {"negative source and destination together", -1, -1, 6, 6, -1, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas source(4, 4), dest(8, 8);
    PaintSource(source, 4, 4);
    // An empty clip means no clip here, so it must not reach IntersectClipRect, which would shut
    // out the whole canvas.
    if (c.clip.right > c.clip.left) IntersectClipRect(dest.dc(), c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    // Success is expected even for the cases where no pixel is left to copy.
    ASSERT_TRUE(BitBlt(dest.dc(), c.x, c.y, c.w, c.h, source.dc(), c.xs, c.ys, SRCCOPY));
    hu::Surface out = dest.Pixels();
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Maps the destination pixel back to its source. With x = -2 and y = -1, destination (0,
        // 0) must show source (2, 1).
        int sx = x - c.x + c.xs, sy = y - c.y + c.ys;
        bool inBlit = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        bool inSource = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
        // Right and bottom are exclusive: the clip {1, 2, 3, 8} lets columns 1 and 2 through, and
        // the 4-row blit leaves rows 2 and 3 of it.
        bool inClip = c.clip.right <= c.clip.left ||
                      (x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom);
        uint32_t expected = inBlit && inSource && inClip ? SourcePixel(sx, sy) : 0;
        ASSERT_EQ(out.Row(y)[x], expected) << "at " << x << "," << y;
      }
    }
  }
}

TEST(BitBlt, RasterOperationsCombineSourceDestinationAndBrush) {
  // The three colours differ in their bit patterns so that the operations give different results:
  // s & d is 0xC02250, for one. The inverted ones are masked with 0xFFFFFF because ~ also sets the
  // top byte, which a pixel here keeps at 0.
  const uint32_t s = 0xCC33F0, d = 0xF0AA55, p = 0x12FF34;
  struct Case {
    const char* name;
    DWORD rop;
    uint32_t expected;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, s},
      {"SRCAND", SRCAND, s & d},
      {"SRCPAINT", SRCPAINT, s | d},
      {"SRCINVERT", SRCINVERT, s ^ d},
      {"SRCERASE", SRCERASE, s & ~d & 0xFFFFFF},
      {"NOTSRCCOPY", NOTSRCCOPY, ~s & 0xFFFFFF},
      {"MERGECOPY", MERGECOPY, p & s},
      {"DSTINVERT", DSTINVERT, ~d & 0xFFFFFF},
      {"PATCOPY", PATCOPY, p},
      {"PATINVERT", PATINVERT, p ^ d},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  auto color = [](uint32_t px) { return RGB(px >> 16, (px >> 8) & 0xFF, px & 0xFF); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas source(2, 2, color(s)), dest(2, 2, color(d));
    HBRUSH brush = CreateSolidBrush(color(p));
    // The former brush is kept and selected again before the delete, so that the brush is not
    // deleted while the DC still uses it.
    HGDIOBJ old = SelectObject(dest.dc(), brush);
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 2, 2, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(dest.At(1, 1), c.expected);
    SelectObject(dest.dc(), old);
    DeleteObject(brush);
  }
}

TEST(BitBlt, PatBltPaintsWithTheBrushAndAHollowBrushPaintsNothing) {
  Canvas c(4, 4, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
  HGDIOBJ old = SelectObject(c.dc(), brush);
  // Covers columns and rows 1 and 2, so (3, 3) is the first pixel past the far corner.
  PatBlt(c.dc(), 1, 1, 2, 2, PATCOPY);
  EXPECT_EQ(c.At(1, 1), Px(200, 0, 0));
  EXPECT_EQ(c.At(3, 3), Px(1, 2, 3));
  // This takes the red brush out of the DC; the brush to restore at the end is still the one in
  // old.
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  PatBlt(c.dc(), 0, 0, 4, 4, PATCOPY);
  EXPECT_EQ(c.At(0, 0), Px(1, 2, 3));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 4, 4, SRCCOPY)) << "a source operation has no source here";
  SelectObject(c.dc(), old);
  DeleteObject(brush);
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsBeforeItWrites) {
  // Down and right by one pixel, then up and left by one.
  for (int shift : {1, -1}) {
    SCOPED_TRACE(shift);
    Canvas c(4, 4);
    PaintSource(c, 4, 4);
    // Both directions are needed, as either fixed copying order fails in one. Moving down and
    // right, (1, 1) is written from (0, 0) yet is also the source of (2, 2); copying from the top
    // left would spread the first pixel along the diagonal.
    int to = shift > 0 ? 1 : 0, from = shift > 0 ? 0 : 1;
    BitBlt(c.dc(), to, to, 3, 3, c.dc(), from, from, SRCCOPY);
    hu::Surface out = c.Pixels();
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(out.Row(to + y)[to + x], SourcePixel(from + x, from + y)) << x << "," << y;
    }
  }
}

TEST(StretchBlt, ScalesByNearestPixelAndMirrorsOnNegativeWidth) {
  Canvas source(2, 2), dest(4, 4);
  PaintSource(source, 2, 2);
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY));
  hu::Surface up = dest.Pixels();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(up.Row(y)[x], SourcePixel(x / 2, y / 2));
  }

  Canvas small(2, 2);
  // Each 2 x 2 block of the enlarged picture has one colour, so the result does not depend on
  // which pixel of the block is picked.
  StretchBlt(small.dc(), 0, 0, 2, 2, dest.dc(), 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(small.At(1, 1), SourcePixel(1, 1));

  Canvas mirrored(2, 2);
  // A width of -2 from x = 1 covers columns 1 and 0, running leftwards, so the source's left half
  // lands in column 1.
  StretchBlt(mirrored.dc(), 1, 0, -2, 2, dest.dc(), 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(mirrored.At(0, 0), SourcePixel(1, 0));
  EXPECT_EQ(mirrored.At(1, 0), SourcePixel(0, 0));
}

TEST(TransparentBlt, LeavesTheKeyColourOut) {
  Canvas source(3, 1, RGB(255, 0, 255)), dest(3, 1, RGB(9, 9, 9));
  SetPixel(source.dc(), 1, 0, RGB(10, 200, 30));
  ASSERT_TRUE(TransparentBlt(dest.dc(), 0, 0, 3, 1, source.dc(), 0, 0, 3, 1, RGB(255, 0, 255)));
  EXPECT_EQ(dest.At(0, 0), Px(9, 9, 9));
  EXPECT_EQ(dest.At(1, 0), Px(10, 200, 30));
  EXPECT_EQ(dest.At(2, 0), Px(9, 9, 9));
}

TEST(TransparentBlt, KeyMatchesA565SourceAtItsOwnPrecision) {
  BITMAPINFO* info = nullptr;
  // BITMAPINFO has room for one colour entry only, while BI_BITFIELDS needs three masks straight
  // after the header. The height of -1 makes the single row top-down.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } dib{{sizeof(BITMAPINFOHEADER), 2, -1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xF800, 0x07E0, 0x001F}};
  info = reinterpret_cast<BITMAPINFO*>(&dib);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  auto* px = static_cast<uint16_t*>(bits);
  px[0] = 0xF81F;  // magenta as 5-6-5 holds it
  px[1] = 0x07E0;
  HDC source = CreateCompatibleDC(nullptr);
  SelectObject(source, bitmap);
  Canvas dest(2, 1, RGB(1, 1, 1));
  TransparentBlt(dest.dc(), 0, 0, 2, 1, source, 0, 0, 2, 1, RGB(255, 0, 255));
  EXPECT_EQ(dest.At(0, 0), Px(1, 1, 1));
  EXPECT_EQ(dest.At(1, 0), Px(0, 255, 0));
  DeleteDC(source);
  DeleteObject(bitmap);
}

TEST(Rgb565, ConvertsBothWaysAndRoundTripsEveryValue) {
  EXPECT_EQ(hu::Rgb565FromPixel(0xFF0000), 0xF800);
  EXPECT_EQ(hu::Rgb565FromPixel(0x00FF00), 0x07E0);
  EXPECT_EQ(hu::Rgb565FromPixel(0x0000FF), 0x001F);
  // Red 0x87 >> 3 is 16, green 0x86 >> 2 is 33 and blue 0x8F >> 3 is 17, which pack to 0x8000 |
  // 0x0420 | 0x0011.
  EXPECT_EQ(hu::Rgb565FromPixel(0x87868F), 0x8431) << "lower bits dropped";
  EXPECT_EQ(hu::PixelFromRgb565(0xFFFF), 0xFFFFFFu);
  // Red and blue 15 become 120 | 3 = 0x7B; green 31 becomes 124 | 1 = 0x7D.
  EXPECT_EQ(hu::PixelFromRgb565(0x7BEF), 0x7B7D7Bu) << "upper bits repeated into the lower ones";
  // The counter is wider than 16 bits because a uint16_t could not pass 0xFFFF and the loop would
  // not end.
  for (uint32_t v = 0; v <= 0xFFFF; ++v) {
    ASSERT_EQ(hu::Rgb565FromPixel(hu::PixelFromRgb565(static_cast<uint16_t>(v))), v);
  }
}

}  // namespace
