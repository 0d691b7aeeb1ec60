// The one painter of the device image: draws any skin picture from its kind, size, label and
// look, so that every screen shares the same style.
#pragma once

#include "art_item.h"
#include "canvas.h"

namespace palette {
constexpr COLORREF kStrip = RGB(0x1b, 0x25, 0x30);
constexpr COLORREF kPanel = RGB(0x22, 0x30, 0x3c);
constexpr COLORREF kPanelEdge = RGB(0x3a, 0x4e, 0x62);
constexpr COLORREF kAccent = RGB(0x2a, 0x8c, 0xe0);
constexpr COLORREF kAccentDark = RGB(0x1a, 0x5c, 0x9e);
constexpr COLORREF kText = RGB(0xf0, 0xf4, 0xf8);
constexpr COLORREF kDim = RGB(0x8a, 0x9a, 0xaa);
constexpr COLORREF kBlack = RGB(0, 0, 0);
}  // namespace palette

void PaintArt(const ArtItem& item, Canvas& canvas);

// The wallpaper look (also used for its thumbnails).
void PaintWallpaper(Canvas& canvas, COLORREF from, COLORREF to, COLORREF glow);
