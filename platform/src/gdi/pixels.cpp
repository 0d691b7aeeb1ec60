/*
 * Reads, writes and fills spans of pixels in three storage formats, with 0x00RRGGBB words on the
 * caller's side. RowAccess hands out the row itself for 32-bit storage; for packed formats it
 * reads the span into a scratch row, and its destructor converts it back. Scratch rows come from a
 * per-thread stack that ScratchRow shares, so holders must end in the reverse order of their
 * making, as scoped locals do.
 */
#include "pixels.h"

#include <algorithm>

namespace hu::gdi {
namespace {

// Scratch rows keep their capacity, so steady drawing into packed formats allocates nothing.
struct ScratchPool {
  std::vector<std::vector<uint32_t>> rows;
  size_t depth = 0;
};
thread_local ScratchPool t_pool;

// Converts in blocks of a fixed size, which the compiler turns into vector code, then the rest.
template <class In, class Out, class Convert>
void ConvertRow(const In* in, Out* out, int n, Convert convert) {
  constexpr int kBlock = 16;
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int k = 0; k < kBlock; ++k) out[i + k] = convert(in[i + k]);
  }
  for (; i < n; ++i) out[i] = convert(in[i]);
}

// Growing the pool moves the row vectors but not their heap storage, so pointers held by outer
// users stay valid. The row still has the values of its last use.
uint32_t* AcquireScratch(int n) {
  if (t_pool.depth == t_pool.rows.size()) t_pool.rows.emplace_back();
  auto& row = t_pool.rows[t_pool.depth++];
  if (row.size() < static_cast<size_t>(n)) row.resize(static_cast<size_t>(n));
  return row.data();
}
void ReleaseScratch() { --t_pool.depth; }

}  // namespace

void ReadPixels(const PixelBuffer& b, int x, int y, int n, uint32_t* out) {
  switch (b.format) {
    case PixelFormat::Xrgb8888: std::memcpy(out, b.Row32(y) + x, static_cast<size_t>(n) * 4); break;
    case PixelFormat::Rgb565: ConvertRow(b.Row16(y) + x, out, n, PixelFromRgb565); break;
    case PixelFormat::Xrgb1555: ConvertRow(b.Row16(y) + x, out, n, PixelFromRgb555); break;
  }
}

void WritePixels(const PixelBuffer& b, int x, int y, int n, const uint32_t* in) {
  switch (b.format) {
    // memmove allows a source that overlaps this row; the memcpy in ReadPixels does not.
    case PixelFormat::Xrgb8888: std::memmove(b.Row32(y) + x, in, static_cast<size_t>(n) * 4); break;
    case PixelFormat::Rgb565: ConvertRow(in, b.Row16(y) + x, n, Rgb565FromPixel); break;
    case PixelFormat::Xrgb1555: ConvertRow(in, b.Row16(y) + x, n, Rgb555FromPixel); break;
  }
}

void FillPixels(const PixelBuffer& b, int x, int y, int n, uint32_t pixel) {
  switch (b.format) {
    case PixelFormat::Xrgb8888: std::fill_n(b.Row32(y) + x, n, pixel); break;
    case PixelFormat::Rgb565: std::fill_n(b.Row16(y) + x, n, Rgb565FromPixel(pixel)); break;
    case PixelFormat::Xrgb1555: std::fill_n(b.Row16(y) + x, n, Rgb555FromPixel(pixel)); break;
  }
}

void FillArea(const PixelBuffer& b, const RECT& r, uint32_t pixel) {
  for (int y = r.top; y < r.bottom; ++y) FillPixels(b, r.left, y, r.right - r.left, pixel);
}

// The buffer is kept by reference and read again when a packed row is written back, so it must
// outlive the view.
RowAccess::RowAccess(const PixelBuffer& b, int x, int y, int n) : buffer_(b), x_(x), y_(y), n_(n), scratch_(!b.Is32()) {
  if (scratch_) {
    data_ = AcquireScratch(n);
    ReadPixels(b, x, y, n, data_);
  } else {
    data_ = b.Row32(y) + x;
  }
}

RowAccess::~RowAccess() {
  if (!scratch_) return;
  WritePixels(buffer_, x_, y_, n_, data_);
  ReleaseScratch();
}

ScratchRow::ScratchRow(int n) : data_(AcquireScratch(n)) {}
ScratchRow::~ScratchRow() { ReleaseScratch(); }

}  // namespace hu::gdi
