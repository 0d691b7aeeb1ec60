// Block transfers: BitBlt and PatBlt with any ternary raster operation, StretchBlt and the
// colour-keyed TransparentBlt (nearest pixel), FillRect. Source and destination are clipped to
// both pictures: destination pixels whose source lies outside the source stay as they are.
#include "device_context.h"
#include "text_log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hu::gdi {
namespace {

constexpr uint8_t RopCode(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }
bool UsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
bool UsesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// The truth table of a ternary raster operation applied bitwise: bit k of the code is the result
// for pattern = bit 2 of k, source = bit 1, destination = bit 0.
uint32_t ApplyRop(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int k = 0; k < 8; ++k) {
    if ((code >> k) & 1) r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  }
  return r & 0xFFFFFFu;
}

// One row of a raster operation; the common ones get their own loops.
void RopRow(uint8_t code, uint32_t pattern, const uint32_t* s, uint32_t* d, int n) {
  auto each = [&](auto op) {
    for (int k = 0; k < n; ++k) d[k] = op(s ? s[k] : 0, d[k]) & 0xFFFFFFu;
  };
  switch (code) {
    case RopCode(SRCAND): each([](uint32_t a, uint32_t b) { return a & b; }); break;
    case RopCode(SRCPAINT): each([](uint32_t a, uint32_t b) { return a | b; }); break;
    case RopCode(SRCINVERT): each([](uint32_t a, uint32_t b) { return a ^ b; }); break;
    case RopCode(NOTSRCCOPY): each([](uint32_t a, uint32_t) { return ~a; }); break;
    case RopCode(DSTINVERT): each([](uint32_t, uint32_t b) { return ~b; }); break;
    case RopCode(PATCOPY): std::fill_n(d, n, pattern); break;
    case RopCode(BLACKNESS): std::fill_n(d, n, 0u); break;
    case RopCode(WHITENESS): std::fill_n(d, n, 0xFFFFFFu); break;
    default: each([&](uint32_t a, uint32_t b) { return ApplyRop(code, pattern, a, b); }); break;
  }
}

RECT SourceArea(const DeviceContext& dc) {
  if (dc.kind == DeviceContext::Kind::Memory) {
    return dc.state.bitmap ? RECT{0, 0, dc.state.bitmap->width, dc.state.bitmap->height} : RECT{};
  }
  return dc.area;
}

// The parts of `area` (in the buffer) that hold pixels other than the key, as rectangles of rows
// alike; past a few dozen, their bounds alone. Empty when all of it is the key. Read only for the
// text record.
std::vector<RECT> UnkeyedParts(const PixelBuffer& b, const RECT& area, uint32_t key) {
  constexpr size_t kMostParts = 48;
  std::vector<RECT> parts;
  RECT bounds{area.right, area.bottom, area.left, area.top};
  const int width = area.right - area.left;
  if (width <= 0) return parts;
  ScratchRow row(width);
  std::vector<std::pair<int, int>> runs, above;
  size_t open = 0;  // parts[open..] are the rectangles the row above ended
  for (int y = area.top; y < area.bottom; ++y) {
    ReadPixels(b, area.left, y, width, row.data());
    runs.clear();
    for (int x = 0; x < width;) {
      if (row.data()[x] == key) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && row.data()[x] != key) ++x;
      runs.emplace_back(area.left + start, area.left + x);
    }
    if (!runs.empty()) {
      bounds = {std::min<LONG>(bounds.left, runs.front().first), std::min<LONG>(bounds.top, y),
                std::max<LONG>(bounds.right, runs.back().second), std::max<LONG>(bounds.bottom, y + 1)};
    }
    if (runs == above && !runs.empty()) {
      for (size_t i = open; i < parts.size(); ++i) parts[i].bottom = y + 1;
    } else {
      open = parts.size();
      for (const auto& [left, right] : runs) parts.push_back({left, y, right, y + 1});
    }
    above = runs;
  }
  if (parts.size() > kMostParts) return {bounds};
  return parts;
}

RECT Bounds(const std::vector<RECT>& parts) {
  if (parts.empty()) return {};
  RECT b = parts.front();
  for (const RECT& r : parts)
    b = {std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
  return b;
}

// A negative extent runs from x towards the left and still includes the pixel at x.
RECT Normalized(int x, int y, int w, int h) {
  RECT r{x, y, x + w, y + h};
  if (w < 0) r.left = x + w + 1, r.right = x + 1;
  if (h < 0) r.top = y + h + 1, r.bottom = y + 1;
  return r;
}

// The pattern a raster operation paints with; nothing when the brush is hollow.
std::optional<uint32_t> Pattern(const DeviceContext& dc) {
  if (!dc.state.brush || dc.state.brush->IsNull()) return std::nullopt;
  return PixelFromColor(dc.state.brush->color);
}

BOOL Blit(HDC destHdc, int x, int y, int w, int h, HDC sourceHdc, int xs, int ys, DWORD rop) {
  auto dst = FindDC(destHdc);
  if (!dst) return FALSE;
  const Drawing drawing(*dst);
  uint8_t code = RopCode(rop);
  bool withSource = UsesSource(code);
  std::shared_ptr<DeviceContext> src;
  if (withSource) {
    src = FindDC(sourceHdc);
    if (!src) return FALSE;
  }
  uint32_t pattern = 0;
  if (UsesPattern(code)) {
    auto p = Pattern(*dst);
    if (!p) return TRUE;
    pattern = *p;
  }
  if (w < 0) x += w, xs += w, w = -w;
  if (h < 0) y += h, ys += h, h = -h;
  RECT d = Intersect(dst->ToTarget({x, y, x + w, y + h}), dst->ClipInTarget());
  PixelBuffer to = dst->Target();
  PixelBuffer from;
  int ox = 0, oy = 0;  // source target position minus destination target position
  if (withSource) {
    ox = xs + src->origin.x - (x + dst->origin.x);
    oy = ys + src->origin.y - (y + dst->origin.y);
    RECT s = SourceArea(*src);
    d = Intersect(d, {s.left - ox, s.top - oy, s.right - ox, s.bottom - oy});
    from = src->Target();
  }
  if (IsEmpty(d)) return TRUE;
  int width = d.right - d.left;
  if (text_log::On()) {
    if (withSource) {
      const RECT s{d.left + ox, d.top + oy, d.right + ox, d.bottom + oy};
      text_log::Copy(*src, *dst, s, -ox, -oy, code != RopCode(SRCCOPY));
    } else if (code == RopCode(PATCOPY) || code == RopCode(BLACKNESS) || code == RopCode(WHITENESS)) {
      text_log::Cover(*dst, d);
    }
  }

  // Within one picture, copy rows in the order that reads each row before it is overwritten.
  bool upward = withSource && from.top == to.top && oy < 0;
  for (int i = 0; i < d.bottom - d.top; ++i) {
    int yd = upward ? d.bottom - 1 - i : d.top + i;
    if (!withSource) {
      RowAccess row(to, d.left, yd, width);
      RopRow(code, pattern, nullptr, row.data(), width);
      continue;
    }
    int ysrc = yd + oy, xsrc = d.left + ox;
    if (code == RopCode(SRCCOPY) && from.Is32() && to.Is32()) {
      std::memmove(to.Row32(yd) + d.left, from.Row32(ysrc) + xsrc, static_cast<size_t>(width) * 4);
      continue;
    }
    ScratchRow source(width);
    ReadPixels(from, xsrc, ysrc, width, source.data());
    if (code == RopCode(SRCCOPY)) {
      WritePixels(to, d.left, yd, width, source.data());
      continue;
    }
    RowAccess row(to, d.left, yd, width);
    RopRow(code, pattern, source.data(), row.data(), width);
  }
  return TRUE;
}

// Nearest-pixel scaling; negative sizes mirror. keyed: source pixels of that value are skipped.
BOOL Stretch(HDC destHdc, int x, int y, int w, int h, HDC sourceHdc, int xs, int ys, int ws, int hs, DWORD rop,
             std::optional<COLORREF> key) {
  auto dst = FindDC(destHdc);
  auto src = FindDC(sourceHdc);
  if (!dst || !src || w == 0 || h == 0 || ws == 0 || hs == 0) return FALSE;
  const Drawing drawing(*dst);
  uint8_t code = RopCode(rop);
  uint32_t pattern = 0;
  if (UsesPattern(code)) {
    auto p = Pattern(*dst);
    if (!p) return TRUE;
    pattern = *p;
  }
  bool mirrorX = (w < 0) != (ws < 0), mirrorY = (h < 0) != (hs < 0);
  RECT dl = Normalized(x, y, w, h);
  RECT sl = Normalized(xs, ys, ws, hs);
  int dw = dl.right - dl.left, dh = dl.bottom - dl.top, sw = sl.right - sl.left, sh = sl.bottom - sl.top;

  RECT dt = dst->ToTarget(dl);
  RECT d = Intersect(dt, dst->ClipInTarget());
  if (IsEmpty(d)) return TRUE;
  RECT area = SourceArea(*src);
  PixelBuffer to = dst->Target(), from = src->Target();
  std::optional<uint32_t> keyPixel;
  if (key) {
    // Compare in the source's own precision: a 5-6-5 source holds the key rounded down.
    uint32_t k = PixelFromColor(*key);
    if (from.format == PixelFormat::Rgb565) k = PixelFromRgb565(Rgb565FromPixel(k));
    if (from.format == PixelFormat::Xrgb1555) k = PixelFromRgb555(Rgb555FromPixel(k));
    keyPixel = k;
  }
  if (text_log::On()) {
    const int dx = dt.left - (sl.left + src->origin.x), dy = dt.top - (sl.top + src->origin.y);
    RECT copied = Intersect({d.left - dx, d.top - dy, d.right - dx, d.bottom - dy}, area);
    // A keyed picture lands only where its pixels are not the key.
    std::vector<RECT> solid;
    if (keyPixel) {
      solid = UnkeyedParts(from, copied, *keyPixel);
      copied = Bounds(solid);
    }
    if (dw == sw && dh == sh && !mirrorX && !mirrorY)
      text_log::Copy(*src, *dst, copied, dx, dy, key.has_value(), solid);
    else if (!key)
      text_log::Cover(*dst, d);  // a stretched picture's texts are not followed
  }

  // Source position (in the source's target) of each destination column and row; -1: outside.
  auto map = [](int count, int destStart, int destSize, int srcStart, int srcSize, bool mirror, int lo, int hi,
                int first, std::vector<int>& out) {
    out.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      long long k = (2LL * (first + i - destStart) + 1) * srcSize / (2LL * destSize);
      if (mirror) k = srcSize - 1 - k;
      long long v = srcStart + k;
      out[static_cast<size_t>(i)] = v >= lo && v < hi ? static_cast<int>(v) : -1;
    }
  };
  std::vector<int> columns, rows;
  map(d.right - d.left, dt.left, dw, sl.left + src->origin.x, sw, mirrorX, area.left, area.right, d.left, columns);
  map(d.bottom - d.top, dt.top, dh, sl.top + src->origin.y, sh, mirrorY, area.top, area.bottom, d.top, rows);

  // Only the columns the destination takes are read from each source row.
  int width = d.right - d.left, firstColumn = area.right, lastColumn = area.left - 1;
  for (int xsrc : columns) {
    if (xsrc < 0) continue;
    firstColumn = std::min(firstColumn, xsrc);
    lastColumn = std::max(lastColumn, xsrc);
  }
  if (firstColumn > lastColumn) return TRUE;
  ScratchRow sourceRow(lastColumn - firstColumn + 1);
  int loadedRow = -1;
  for (int i = 0; i < d.bottom - d.top; ++i) {
    int ysrc = rows[static_cast<size_t>(i)];
    if (ysrc < 0) continue;
    if (ysrc != loadedRow) {
      ReadPixels(from, firstColumn, ysrc, lastColumn - firstColumn + 1, sourceRow.data());
      loadedRow = ysrc;
    }
    RowAccess row(to, d.left, d.top + i, width);
    uint32_t* p = row.data();
    for (int k = 0; k < width; ++k) {
      int xsrc = columns[static_cast<size_t>(k)];
      if (xsrc < 0) continue;
      uint32_t s = sourceRow.data()[xsrc - firstColumn];
      if (keyPixel && s == *keyPixel) continue;
      p[k] = code == RopCode(SRCCOPY) ? s : ApplyRop(code, pattern, s, p[k]);
    }
  }
  return TRUE;
}

}  // namespace
}  // namespace hu::gdi

using namespace hu::gdi;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
  return Blit(dest, x, y, width, height, source, xSource, ySource, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (UsesSource(RopCode(rop))) return FALSE;
  return Blit(hdc, x, y, width, height, nullptr, 0, 0, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, int widthSource,
                int heightSource, DWORD rop) {
  if (width == widthSource && height == heightSource) {
    return Blit(dest, x, y, width, height, source, xSource, ySource, rop);
  }
  if (!UsesSource(RopCode(rop))) return Blit(dest, x, y, width, height, nullptr, 0, 0, rop);
  return Stretch(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, rop, std::nullopt);
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                    int widthSource, int heightSource, UINT transparent) {
  if (width < 0 || height < 0 || widthSource < 0 || heightSource < 0) return FALSE;
  return Stretch(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, SRCCOPY,
                 transparent & 0xFFFFFFu);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brushHandle) {
  auto dc = FindDC(hdc);
  auto brush = FindObjectAs<Brush>(brushHandle);
  if (!dc || !brush || rect == nullptr) return 0;
  if (brush->IsNull()) return 1;
  const Drawing drawing(*dc);
  RECT d = Intersect(dc->ToTarget(*rect), dc->ClipInTarget());
  if (!IsEmpty(d)) FillArea(dc->Target(), d, PixelFromColor(brush->color));
  text_log::Cover(*dc, d);
  return 1;
}
