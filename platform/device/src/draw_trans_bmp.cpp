/*
 * Draws bitmaps with black left out, at full strength or mixed with what the target already shows,
 * and copies window backgrounds. The DrawTransBmp forms all lead to Draw, which clips the request
 * to the bitmap and selects it into a DC of its own. Level 255 and above goes to TransparentBlt;
 * levels 1 to 254 go to Blend, which mixes in two 32-bit buffers and copies the result back.
 */
#include <common.h>

#include <cstdint>
#include <cstring>

namespace {

// A 32-bit top-down DIB section selected into its own memory DC: the pixels we blend in.
class PixelBuffer {
public:
  PixelBuffer(HDC like, int width, int height) : m_width(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, which Row relies on; 32-bit pixels need
    // no padding at the row's end.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_pixels = static_cast<uint32_t*>(bits);
    m_dc = CreateCompatibleDC(like);
    if (m_dc && m_bitmap) SelectObject(m_dc, m_bitmap);
  }
  ~PixelBuffer() {
    // The DC goes first, since a bitmap cannot be deleted while it is selected into a DC.
    if (m_dc) DeleteDC(m_dc);
    if (m_bitmap) DeleteObject(m_bitmap);
  }
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  bool Ok() const { return m_dc && m_pixels; }
  HDC Dc() const { return m_dc; }
  uint32_t* Row(int y) const { return m_pixels + static_cast<size_t>(y) * static_cast<size_t>(m_width); }

private:
  int m_width;
  HBITMAP m_bitmap = nullptr;
  HDC m_dc = nullptr;
  uint32_t* m_pixels = nullptr;
};

// A memory DC holding the caller's bitmap for as long as we read it.
class BitmapSource {
public:
  BitmapSource(HDC like, HBITMAP bitmap) : m_dc(CreateCompatibleDC(like)) {
    // SelectObject gives null when it fails, for example for a bitmap already selected into
    // another DC; Ok then reports it.
    if (m_dc) m_previous = SelectObject(m_dc, bitmap);
  }
  ~BitmapSource() {
    if (!m_dc) return;
    SelectObject(m_dc, m_previous);  // the bitmap goes back to its owner untouched
    DeleteDC(m_dc);
  }
  BitmapSource(const BitmapSource&) = delete;
  BitmapSource& operator=(const BitmapSource&) = delete;

  bool Ok() const { return m_dc && m_previous; }
  HDC Dc() const { return m_dc; }

private:
  HDC m_dc;
  HGDIOBJ m_previous = nullptr;
};

// Black has the same value as a COLORREF and as a DIB pixel. Another colour would need its red and
// blue swapped for the comparison in Blend.
constexpr COLORREF kTransparent = RGB(0, 0, 0);

// Mixes red, green and blue separately; adding 127 before the division rounds to the nearest
// value. A picture value of 200 over 100 at level 128 gives (25600 + 12700 + 127) / 255 = 150.
uint32_t Mix(uint32_t picture, uint32_t under, uint32_t level) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t p = (picture >> shift) & 0xFFu;
    const uint32_t u = (under >> shift) & 0xFFu;
    out |= ((p * level + u * (255u - level) + 127u) / 255u) << shift;
  }
  return out;
}

// Blends the picture over what dest holds, pixel by pixel; black stays see-through.
BOOL Blend(HDC dest, HDC source, int x, int y, int xSource, int ySource, int width, int height, uint32_t level) {
  PixelBuffer picture(dest, width, height);
  PixelBuffer under(dest, width, height);
  if (!picture.Ok() || !under.Ok()) return FALSE;
  BitBlt(picture.Dc(), 0, 0, width, height, source, xSource, ySource, SRCCOPY);
  // The target's present content is fetched first, so pixels under black parts of the picture go
  // back as they were.
  BitBlt(under.Dc(), 0, 0, width, height, dest, x, y, SRCCOPY);
  for (int row = 0; row < height; ++row) {
    const uint32_t* p = picture.Row(row);
    uint32_t* u = under.Row(row);
    for (int col = 0; col < width; ++col) {
      // The top byte of a 32-bit pixel holds no colour, so it is masked off before the comparison
      // with black.
      const uint32_t px = p[col] & 0xFFFFFFu;
      if (px != kTransparent) u[col] = Mix(px, u[col], level);
    }
  }
  return BitBlt(dest, x, y, width, height, under.Dc(), 0, 0, SRCCOPY);
}

BOOL Draw(HDC dest, HBITMAP bitmap, int x, int y, int xSource, int ySource, int width, int height, int level) {
  BITMAP info{};
  if (!dest || !bitmap || !GetObjectW(bitmap, sizeof info, &info)) return FALSE;
  // Only the part that the bitmap really has.
  if (xSource < 0) {
    // The target moves along with the source: xSource -10, x 50 and width 100 become xSource 0, x
    // 60 and width 90.
    x -= xSource;
    width += xSource;
    xSource = 0;
  }
  if (ySource < 0) {
    y -= ySource;
    height += ySource;
    ySource = 0;
  }
  if (width > info.bmWidth - xSource) width = info.bmWidth - xSource;
  if (height > info.bmHeight - ySource) height = info.bmHeight - ySource;
  // Having nothing to draw counts as success, so a level of 0 or a part outside the bitmap gives
  // TRUE.
  if (width <= 0 || height <= 0 || level <= 0) return TRUE;

  BitmapSource source(dest, bitmap);
  if (!source.Ok()) return FALSE;
  if (level >= 255) {
    return TransparentBlt(dest, x, y, width, height, source.Dc(), xSource, ySource, width, height, kTransparent);
  }
  return Blend(dest, source.Dc(), x, y, xSource, ySource, width, height, static_cast<uint32_t>(level));
}

// Larger than any real bitmap, so the clipping in Draw brings it down to the bitmap's own width
// and height.
constexpr int kWhole = 0x7FFFFFFF;

}  // namespace

BOOL DrawTransBmp(CDC& dc, HDC, HBITMAP bitmap, int x, int y, int level) {
  return Draw(dc.GetSafeHdc(), bitmap, x, y, 0, 0, kWhole, kWhole, level);
}

BOOL DrawTransBmp(CDC& dc, HDC, HBITMAP bitmap, int x, int y, int width, int height, int level) {
  return Draw(dc.GetSafeHdc(), bitmap, x, y, 0, 0, width, height, level);
}

BOOL DrawTransBmp(CDC& dc, HDC, HBITMAP bitmap, int x, int y, int xSource, int ySource, int width, int height,
                  int level) {
  return Draw(dc.GetSafeHdc(), bitmap, x, y, xSource, ySource, width, height, level);
}

BOOL DrawTransBmp(HDC dc, HBITMAP bitmap, int x, int y) { return Draw(dc, bitmap, x, y, 0, 0, kWhole, kWhole, 255); }

BOOL EraseBgnd(CDC* dc, CWnd*, CRect rect, HBITMAP background) {
  if (!dc || !background) return FALSE;
  BitmapSource source(dc->GetSafeHdc(), background);
  if (!source.Ok()) return FALSE;
  // The rectangle serves as the position in both target and background, so the background must be
  // laid out in the target's coordinates.
  return BitBlt(dc->GetSafeHdc(), rect.left, rect.top, rect.Width(), rect.Height(), source.Dc(), rect.left, rect.top,
                SRCCOPY);
}
