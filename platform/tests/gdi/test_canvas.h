// A memory DC with its own bitmap, for drawing tests, and pixel helpers.
#pragma once

#include <windows.h>
#include "hu/screen.h"

#include <algorithm>
#include <vector>

namespace gdi_test {

// 0x00RRGGBB, as surfaces hold pixels.
constexpr uint32_t Px(uint8_t r, uint8_t g, uint8_t b) { return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b; }

class Canvas {
public:
  Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0)) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    old_ = SelectObject(dc_, bitmap_);
    Fill(fill);
  }
  // Puts the DC's first bitmap back before deleting its own, as a bitmap still selected into a DC
  // cannot be deleted.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  hu::Surface Pixels() const { return hu::gdi::BitmapSurface(bitmap_); }
  // Builds a surface on each call, so a loop over many pixels should call Pixels() once and read
  // its rows.
  uint32_t At(int x, int y) const { return Pixels().Row(y)[x]; }
  void Fill(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }

private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// The smallest rectangle holding every pixel that differs from background; empty when none does.
inline RECT InkBox(const hu::Surface& s, uint32_t background) {
  // Starts inside out, so the first differing pixel sets all four sides: one at (3, 4) gives {3,
  // 4, 4, 5}. If none differs, right stays 0 and the check after the loops returns the empty box.
  RECT box{s.width, s.height, 0, 0};
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.Row(y)[x] == background) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  if (box.right <= box.left) return {0, 0, 0, 0};
  return box;
}

// Shared edges count as inside. The empty box from InkBox is inside {0, 0, 20, 20} too, so this
// alone does not show that something was drawn.
inline bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace gdi_test
