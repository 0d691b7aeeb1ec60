#include "overlay.h"

#include "hu/screen.h"

namespace hu::gdi {

Overlay& TheOverlay() {
  static Overlay* overlay = [] {
    auto* o = new Overlay;
    o->front = Bitmap::Create(PixelFormat::Rgb565, screen::kWidth, screen::kHeight);
    o->back = Bitmap::Create(PixelFormat::Rgb565, screen::kWidth, screen::kHeight);
    o->front->permanent = o->back->permanent = true;
    o->frontHandle = static_cast<HBITMAP>(AddObject(o->front));
    o->backHandle = static_cast<HBITMAP>(AddObject(o->back));
    return o;
  }();
  return *overlay;
}

}  // namespace hu::gdi

namespace hu::screen {

using gdi::TheOverlay;

HBITMAP OverlayFrontBitmap() { return TheOverlay().frontHandle; }
HBITMAP OverlayBackBitmap() { return TheOverlay().backHandle; }

uint16_t* OverlayPixels(HBITMAP buffer) {
  auto& o = TheOverlay();
  std::lock_guard<std::mutex> guard(o.lock);
  if (buffer == o.frontHandle) return static_cast<uint16_t*>(o.front->Bits());
  if (buffer == o.backHandle) return static_cast<uint16_t*>(o.back->Bits());
  return nullptr;
}

void FlipOverlay() {
  auto& o = TheOverlay();
  std::lock_guard<std::mutex> guard(o.lock);
  o.front->SwapStorage(*o.back);
}

void ShowOverlay(bool show) {
  auto& o = TheOverlay();
  std::lock_guard<std::mutex> guard(o.lock);
  o.shown = show;
}

bool OverlayShown() {
  auto& o = TheOverlay();
  std::lock_guard<std::mutex> guard(o.lock);
  return o.shown;
}

void SetOverlayColorKey(uint16_t key) {
  auto& o = TheOverlay();
  std::lock_guard<std::mutex> guard(o.lock);
  o.key = key;
}

void ResetOverlay() {
  auto& o = TheOverlay();
  std::lock_guard<std::mutex> guard(o.lock);
  o.shown = false;
  o.key = 0;
  for (auto* b : {o.front.get(), o.back.get()}) {
    gdi::FillArea(b->Pixels(), {0, 0, b->width, b->height}, 0);
  }
}

}  // namespace hu::screen
