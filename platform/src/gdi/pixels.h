// Pixel storage as drawing sees it: a format, a size, the top row and the step to the next row
// down (negative for bottom-up DIBs). Drawing works in 32-bit 0x00RRGGBB; packed formats are
// converted row by row at the edges.
#pragma once

#include "hu/screen.h"
#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hu::gdi {

enum class PixelFormat : uint8_t { Xrgb8888, Rgb565, Xrgb1555 };

inline uint32_t PixelFromColor(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
inline COLORREF ColorFromPixel(uint32_t p) { return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu); }
inline uint16_t Rgb555FromPixel(uint32_t p) {
  return static_cast<uint16_t>(((p >> 9) & 0x7C00u) | ((p >> 6) & 0x03E0u) | ((p >> 3) & 0x001Fu));
}
inline uint32_t PixelFromRgb555(uint16_t v) {
  uint32_t r = (v >> 10) & 0x1Fu, g = (v >> 5) & 0x1Fu, b = v & 0x1Fu;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}

struct PixelBuffer {
  PixelFormat format = PixelFormat::Xrgb8888;
  int width = 0;
  int height = 0;
  uint8_t* top = nullptr;
  ptrdiff_t pitch = 0;

  uint8_t* RowBytes(int y) const { return top + static_cast<ptrdiff_t>(y) * pitch; }
  uint32_t* Row32(int y) const { return reinterpret_cast<uint32_t*>(RowBytes(y)); }
  uint16_t* Row16(int y) const { return reinterpret_cast<uint16_t*>(RowBytes(y)); }
  bool Is32() const { return format == PixelFormat::Xrgb8888; }
};

// n pixels from (x, y), which the caller has clipped to the buffer.
void ReadPixels(const PixelBuffer& b, int x, int y, int n, uint32_t* out);
void WritePixels(const PixelBuffer& b, int x, int y, int n, const uint32_t* in);
void FillPixels(const PixelBuffer& b, int x, int y, int n, uint32_t pixel);
// Fills [left, right) x [top, bottom), which the caller has clipped to the buffer.
void FillArea(const PixelBuffer& b, const RECT& r, uint32_t pixel);

// A writable 32-bit view of n pixels of one row: the row itself for 32-bit storage, else a
// per-thread scratch row that is converted back when the view ends.
class RowAccess {
public:
  RowAccess(const PixelBuffer& b, int x, int y, int n);
  ~RowAccess();
  RowAccess(const RowAccess&) = delete;
  RowAccess& operator=(const RowAccess&) = delete;
  uint32_t* data() const { return data_; }

private:
  const PixelBuffer& buffer_;
  int x_, y_, n_;
  uint32_t* data_;
  bool scratch_;
};

// A per-thread scratch row for reading a source; nests (each holder gets its own row).
class ScratchRow {
public:
  explicit ScratchRow(int n);
  ~ScratchRow();
  ScratchRow(const ScratchRow&) = delete;
  ScratchRow& operator=(const ScratchRow&) = delete;
  uint32_t* data() const { return data_; }

private:
  uint32_t* data_;
};

}  // namespace hu::gdi
