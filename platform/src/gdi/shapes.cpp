// Rectangles, ellipses, lines and single pixels, in the current pen and brush.
#include "device_context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hu::gdi {
namespace {

// The target, clip and origin, taken once for a drawing call. Span and Area accept logical
// coordinates that lie partly or wholly outside the clip, and cut them before the fill functions,
// which do no clipping of their own.
struct Canvas {
  PixelBuffer pixels;
  RECT clip;  // target coordinates
  POINT origin;

  // Gives nothing when the clip is empty; the drawing calls treat that as success with nothing to
  // paint.
  static std::optional<Canvas> Of(const DeviceContext& dc) {
    Canvas c{dc.Target(), dc.ClipInTarget(), dc.origin};
    if (IsEmpty(c.clip)) return std::nullopt;
    return c;
  }
  // [x0, x1) of row y, logical coordinates.
  void Span(int y, int x0, int x1, uint32_t pixel) const {
    y += origin.y;
    // With origin.x 10 and a clip from 0 to 100, the span 85 to 120 moves to 95 to 130 and is cut
    // to 95 to 100, five pixels.
    x0 = std::max(x0 + origin.x, static_cast<int>(clip.left));
    x1 = std::min(x1 + origin.x, static_cast<int>(clip.right));
    if (y < clip.top || y >= clip.bottom || x0 >= x1) return;
    FillPixels(pixels, x0, y, x1 - x0, pixel);
  }
  void Area(const RECT& logical, uint32_t pixel) const {
    RECT r = Intersect(
        {logical.left + origin.x, logical.top + origin.y, logical.right + origin.x, logical.bottom + origin.y}, clip);
    if (!IsEmpty(r)) FillArea(pixels, r, pixel);
  }
};

// No value means no outline: the pen is missing or is the null pen. BrushPixel does the same for
// the filling.
std::optional<uint32_t> PenPixel(const DeviceContext& dc) {
  if (!dc.state.pen || dc.state.pen->IsNull()) return std::nullopt;
  return PixelFromColor(dc.state.pen->color);
}
std::optional<uint32_t> BrushPixel(const DeviceContext& dc) {
  if (!dc.state.brush || dc.state.brush->IsNull()) return std::nullopt;
  return PixelFromColor(dc.state.brush->color);
}

RECT Ordered(int l, int t, int r, int b) { return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)}; }

// The pixels [first, last) of row y inside the ellipse inscribed in box, by pixel centres.
bool EllipseSpan(const RECT& box, int y, int& first, int& last) {
  // For a 4 by 4 box at 0,0, row 0 has its centre at dy = -0.75, so half is about 1.32 and the
  // span is [1, 3); row 1 has dy = -0.25, half about 1.94 and the full span [0, 4).
  double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
  if (rx <= 0 || ry <= 0) return false;
  double cx = box.left + rx, dy = (y + 0.5 - (box.top + ry)) / ry;
  if (dy <= -1 || dy >= 1) return false;
  double half = rx * std::sqrt(1 - dy * dy);
  first = static_cast<int>(std::ceil(cx - half - 0.5));
  last = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
  return first < last;
}

// A line without its last point; a wide pen draws a square of its width at each point.
void Line(const Canvas& c, POINT a, POINT b, int width, uint32_t pixel) {
  // Bresenham's algorithm with dy kept negative, so one error term serves all directions; both
  // tests may pass in one round, which is a diagonal step. From (0,0) to (3,1) it paints (0,0),
  // (1,0) and (2,1). For an even width the square reaches one pixel further right and down: width
  // 4 covers offsets -1 to 2.
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy, half = (width - 1) / 2;
  POINT p = a;
  while (p.x != b.x || p.y != b.y) {
    for (int k = 0; k < width; ++k) c.Span(p.y - half + k, p.x - half, p.x - half + width, pixel);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, p.x += sx;
    if (e2 <= dx) err += dx, p.y += sy;
  }
}

}  // namespace
}  // namespace hu::gdi

using namespace hu::gdi;

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  const Drawing drawing(*dc);
  auto canvas = Canvas::Of(*dc);
  if (!canvas) return TRUE;
  RECT r = Ordered(left, top, right, bottom);
  auto pen = PenPixel(*dc);
  auto brush = BrushPixel(*dc);
  if (!pen) {
    // Without an outline the filled area is one pixel smaller on the right and at the bottom.
    if (brush) canvas->Area({r.left, r.top, r.right - 1, r.bottom - 1}, *brush);
    return TRUE;
  }
  int w = dc->state.pen->width;
  // The outline lies wholly inside the rectangle: with a pen of width 2, a side from 0 to 10
  // leaves 2 to 8 for the brush.
  RECT inner{r.left + w, r.top + w, r.right - w, r.bottom - w};
  if (brush && !IsEmpty(inner)) canvas->Area(inner, *brush);
  // The min and max keep each edge inside the rectangle when the pen is wider than it: with width
  // 5 and a height of 3, the top edge stops at 3.
  canvas->Area({r.left, r.top, r.right, std::min(r.top + w, r.bottom)}, *pen);
  canvas->Area({r.left, std::max(r.bottom - w, r.top), r.right, r.bottom}, *pen);
  canvas->Area({r.left, r.top, std::min(r.left + w, r.right), r.bottom}, *pen);
  canvas->Area({std::max(r.right - w, r.left), r.top, r.right, r.bottom}, *pen);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  const Drawing drawing(*dc);
  auto canvas = Canvas::Of(*dc);
  if (!canvas) return TRUE;
  RECT outer = Ordered(left, top, right, bottom);
  auto pen = PenPixel(*dc);
  auto brush = BrushPixel(*dc);
  int w = pen ? dc->state.pen->width : 0;
  // As in Rectangle, the shape without an outline loses its last column and row.
  if (!pen) outer.right -= 1, outer.bottom -= 1;
  RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
  for (int y = outer.top; y < outer.bottom; ++y) {
    int o0, o1, i0, i1;
    if (!EllipseSpan(outer, y, o0, o1)) continue;
    bool hasInner = !IsEmpty(inner) && EllipseSpan(inner, y, i0, i1);
    // Near the top and bottom a row can cross the outer ellipse but miss the inner one, so its
    // whole span belongs to the outline. i0 and i1 are set only when hasInner is true and must not
    // be read here.
    if (!hasInner) {
      if (pen)
        canvas->Span(y, o0, o1, *pen);
      else if (brush)
        canvas->Span(y, o0, o1, *brush);
      continue;
    }
    if (brush) canvas->Span(y, i0, i1, *brush);
    // The outline is the part of the outer span left and right of the inner one. It is painted in
    // two pieces so that the middle keeps its old pixels when there is no brush.
    if (pen) {
      canvas->Span(y, o0, i0, *pen);
      canvas->Span(y, i1, o1, *pen);
    }
  }
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.position;
  dc->state.position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  const Drawing drawing(*dc);
  POINT from = dc->state.position;
  // The position moves even if the pen is null or the clip is empty, so a following LineTo starts
  // at the right place.
  dc->state.position = {x, y};
  auto canvas = Canvas::Of(*dc);
  auto pen = PenPixel(*dc);
  if (canvas && pen) Line(*canvas, from, {x, y}, dc->state.pen->width, *pen);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  auto dc = FindDC(hdc);
  if (!dc || points == nullptr || count < 2) return FALSE;
  const Drawing drawing(*dc);
  auto canvas = Canvas::Of(*dc);
  auto pen = PenPixel(*dc);
  if (!canvas || !pen) return TRUE;
  // Line leaves out its last point, so each joint is painted by the segment that starts there and
  // the final point of the polyline stays unpainted. The current position is neither used nor
  // changed.
  for (int i = 1; i < count; ++i) Line(*canvas, points[i - 1], points[i], dc->state.pen->width, *pen);
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  RECT clip = dc->ClipInTarget();
  int tx = x + dc->origin.x, ty = y + dc->origin.y;
  // This test must come before the pixel access, since FillPixels and ReadPixels rely on clipped
  // coordinates.
  if (tx < clip.left || tx >= clip.right || ty < clip.top || ty >= clip.bottom) return CLR_INVALID;
  const Drawing drawing(*dc);
  PixelBuffer px = dc->Target();
  FillPixels(px, tx, ty, 1, PixelFromColor(color));
  uint32_t stored;
  ReadPixels(px, tx, ty, 1, &stored);
  // In Xrgb1555, for example, a red of 10 is stored as 1 and comes back as 8.
  return ColorFromPixel(stored);  // what the picture can hold of the colour
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  RECT clip = dc->ClipInTarget();
  int tx = x + dc->origin.x, ty = y + dc->origin.y;
  if (tx < clip.left || tx >= clip.right || ty < clip.top || ty >= clip.bottom) return CLR_INVALID;
  uint32_t p;
  ReadPixels(dc->Target(), tx, ty, 1, &p);
  return ColorFromPixel(p);
}
