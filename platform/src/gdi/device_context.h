// A device context: where it draws (a memory bitmap, a window's surface at its client origin,
// or a picture of the screen) and the drawing state that SaveDC keeps.
#pragma once

#include "gdi_objects.h"
#include "hu/surface.h"

#include <memory>
#include <optional>
#include <vector>

namespace hu::gdi {

struct DcState {
  std::shared_ptr<Bitmap> bitmap;  // memory DCs only
  HGDIOBJ bitmapHandle = nullptr;
  std::shared_ptr<Pen> pen;
  HGDIOBJ penHandle = nullptr;
  std::shared_ptr<Brush> brush;
  HGDIOBJ brushHandle = nullptr;
  std::shared_ptr<Font> font;
  HGDIOBJ fontHandle = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position{0, 0};
  std::optional<RECT> clip;  // logical coordinates
};

class DeviceContext {
public:
  enum class Kind { Memory, Window, Screen };

  Kind kind = Kind::Memory;
  HWND hwnd = nullptr;
  std::shared_ptr<Surface> surface;  // window and screen DCs
  POINT origin{0, 0};                // where logical (0, 0) lies in the target
  RECT area{0, 0, 0, 0};             // the part of the target this DC may touch, target coordinates
  DcState state;
  std::vector<DcState> saved;
  // Window DCs: the refresh for which this DC last told the window system of its drawing.
  mutable uint64_t toldRefreshMs = 0;

  // The pixels drawn into, and the rectangle (target coordinates) drawing is clipped to;
  // the rectangle is empty when nothing can be drawn.
  PixelBuffer Target() const;
  // A window DC drew: the window system hears of it at most once a display refresh (see Drawing).
  void Drew() const;
  RECT ClipInTarget() const;
  RECT ToTarget(const RECT& logical) const {
    return {logical.left + origin.x, logical.top + origin.y, logical.right + origin.x, logical.bottom + origin.y};
  }
};

// Declared by a drawing call once it has its DC: when the call ends, its pixels written, a window
// DC tells the window system of the drawing, at most once a display refresh, so that what it drew
// reaches the screen at the next refresh also while the DC is held (a slide-in drawn width by
// width). Told after the pixels, the notice never reaches the server ahead of them; the call's
// lines of the text record go out after the notice, so that a reader who finds a line finds what
// it tells on the screen from the next refresh on.
class Drawing {
public:
  explicit Drawing(const DeviceContext& dc);
  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

private:
  const DeviceContext& m_dc;
};

std::shared_ptr<DeviceContext> FindDC(HDC hdc);
HDC AddDC(std::shared_ptr<DeviceContext> dc);
bool RemoveDC(HDC hdc);
// Fills the default drawing state (stock pen, brush and font; the 1x1 bitmap for memory DCs).
void ResetState(DeviceContext& dc);

inline RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
         a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.right <= r.left || r.bottom <= r.top) return {0, 0, 0, 0};
  return r;
}
inline bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

std::shared_ptr<Font> StockFont();
// The DC hdc is going away: its bitmaps, current and saved, may be selected elsewhere.
void ReleaseBitmaps(DeviceContext& dc, HDC hdc);

}  // namespace hu::gdi
