// The screen frame: the visible windows bottom up, then the overlay where it is not keyed out.
#include "hu/screen.h"
#include "overlay.h"

#include <algorithm>
#include <cstring>

namespace hu::screen {
namespace {

// The part of the screen a layer paints: its rectangle, as far as its surface reaches.
RECT Painted(const ScreenLayer& layer) {
  const Surface& s = *layer.surface;
  RECT r{layer.rect.left, layer.rect.top, std::min(layer.rect.right, layer.rect.left + s.width),
         std::min(layer.rect.bottom, layer.rect.top + s.height)};
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, static_cast<LONG>(kWidth)),
          std::min(r.bottom, static_cast<LONG>(kHeight))};
}

bool CoversScreen(const ScreenLayer& layer) {
  RECT r = Painted(layer);
  return r.left == 0 && r.top == 0 && r.right == kWidth && r.bottom == kHeight;
}

void DrawOverlay(Surface& frame, OverlayPicture overlay) {
  if (!overlay.pixels) return;
  const uint16_t key = overlay.key;
  for (int y = 0; y < kHeight; ++y) {
    const uint16_t* in = overlay.pixels + static_cast<size_t>(y) * kWidth;
    uint32_t* out = frame.Row(y);
    // Written as a select over the whole row, so that it compiles to vector code.
    for (int x = 0; x < kWidth; ++x) out[x] = in[x] != key ? PixelFromRgb565(in[x]) : out[x];
  }
}

}  // namespace

void ComposeInto(Surface& frame, const std::vector<ScreenLayer>& layers, OverlayPicture overlay) {
  if (frame.width != kWidth || frame.height != kHeight) frame = Surface(kWidth, kHeight);
  // Everything under the topmost window that covers the whole screen is hidden: skip it.
  size_t first = 0;
  bool covered = false;
  for (size_t i = layers.size(); i-- > 0;) {
    if (layers[i].surface && CoversScreen(layers[i])) {
      first = i;
      covered = true;
      break;
    }
  }
  if (!covered) std::fill(frame.pixels.begin(), frame.pixels.end(), 0u);
  for (size_t i = first; i < layers.size(); ++i) {
    const ScreenLayer& layer = layers[i];
    if (!layer.surface) continue;
    RECT r = Painted(layer);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    size_t bytes = static_cast<size_t>(r.right - r.left) * 4;
    for (int y = r.top; y < r.bottom; ++y) {
      const uint32_t* in = layer.surface->Row(y - layer.rect.top) + (r.left - layer.rect.left);
      std::memcpy(frame.Row(y) + r.left, in, bytes);
    }
  }
  DrawOverlay(frame, overlay);
}

void ComposeInto(Surface& frame, const std::vector<ScreenLayer>& layers) {
  auto& o = gdi::TheOverlay();
  std::lock_guard<std::mutex> guard(o.lock);
  OverlayPicture overlay;
  if (o.shown) overlay = {static_cast<const uint16_t*>(o.front->Bits()), o.key};
  ComposeInto(frame, layers, overlay);
}

Surface Compose() {
  Surface frame(kWidth, kHeight);
  ComposeInto(frame, VisibleLayersBottomUp());
  return frame;
}

}  // namespace hu::screen
