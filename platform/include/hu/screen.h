// The screen image: the visible top-level windows composed in z-order into one 800 x 480 frame,
// with the overlay plane above them; plus the pixel access and PNG files that tests and the
// screenshot tool use.
#pragma once

#include "surface.h"
#include "win/types.h"
#include "window_surface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hu {

// RGB 5-6-5 conversions: down by truncation, up by replicating the top bits, so that
// 565 -> 32 bits -> 565 gives back the same value.
inline uint16_t Rgb565FromPixel(uint32_t xrgb) {
  return static_cast<uint16_t>(((xrgb >> 8) & 0xF800u) | ((xrgb >> 5) & 0x07E0u) | ((xrgb >> 3) & 0x001Fu));
}
inline uint32_t PixelFromRgb565(uint16_t p) {
  uint32_t r = (p >> 11) & 0x1Fu, g = (p >> 5) & 0x3Fu, b = p & 0x1Fu;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

namespace screen {

constexpr int kWidth = 800;
constexpr int kHeight = 480;

// An overlay picture: kWidth x kHeight RGB 565 pixels, row-major; pixels equal to key are clear.
struct OverlayPicture {
  const uint16_t* pixels = nullptr;  // null: nothing shown
  uint16_t key = 0;
};

// Composes the given layers (bottom first) and then the overlay picture above them into frame
// (resized to the screen when needed). Nothing is allocated when frame already has the size.
void ComposeInto(Surface& frame, const std::vector<ScreenLayer>& layers, OverlayPicture overlay);
// The same with this process's own overlay plane, when it is shown.
void ComposeInto(Surface& frame, const std::vector<ScreenLayer>& layers);
// The screen as it is now: the window system's visible windows and the overlay.
Surface Compose();

// The display refreshes HU_REFRESH_HZ times a second (60 unless set), at fixed instants of the
// platform clock (hu/clock.h): the first refresh after nowMs.
uint64_t NextRefreshMs(uint64_t nowMs);

// The overlay plane: 800 x 480 RGB 565 with one back buffer, hidden until shown. Pixels equal to
// the source colour key (black unless set otherwise) let the windows below show through.
// Its buffers are bitmaps owned by the screen (DeleteObject leaves them alone): draw into one by
// selecting it into a memory DC, or write its 565 pixels directly.
HBITMAP OverlayFrontBitmap();  // the buffer on the screen
HBITMAP OverlayBackBitmap();
uint16_t* OverlayPixels(HBITMAP buffer);  // row-major, kWidth pixels a row; null for other bitmaps
// The back buffer's picture goes on the screen at the display's next refresh; the call returns
// then, so the buffer that left the screen, now the back buffer, is never drawn into while shown.
void FlipOverlay();
void ShowOverlay(bool show);
bool OverlayShown();
void SetOverlayColorKey(uint16_t key);
// Back to the start state: hidden, black key, both buffers black.
void ResetOverlay();

// PNG files of a frame (8-bit RGB). ReadPng gives nothing for a missing or malformed file.
bool WritePng(const Surface& frame, const std::string& path);
std::optional<Surface> ReadPng(const std::string& path);

}  // namespace screen

namespace gdi {
// A copy of a bitmap's pixels as 0x00RRGGBB, whatever its storage; empty for a bad handle.
Surface BitmapSurface(HBITMAP bitmap);
}  // namespace gdi

}  // namespace hu
