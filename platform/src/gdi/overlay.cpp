#include "overlay.h"

#include "hu/clock.h"
#include "hu/desktop_link.h"
#include "hu/screen.h"
#include "hu/shared_surface.h"

namespace hu::gdi {
namespace {

// The server keeps the plane of the program that attached it; it sees nothing we draw until then.
void AttachToServer(Overlay& o) {
  o.linked = true;
  o.buffer0 = o.front->Bits();
  uint8_t index = 0;
  for (Bitmap* b : {o.front.get(), o.back.get()}) {
    desk::Notify(desk::AttachOverlay{index++, b->width, b->height}, SharedPixelsFd(b->Bits()));
  }
}

}  // namespace

Overlay& TheOverlay() {
  static Overlay* overlay = [] {
    auto* o = new Overlay;
    const bool linked = desk::Linked();
    const PixelAllocator storage = linked ? PixelAllocator::Shared() : PixelAllocator();
    o->front = Bitmap::Create(PixelFormat::Rgb565, screen::kWidth, screen::kHeight, false, storage);
    o->back = Bitmap::Create(PixelFormat::Rgb565, screen::kWidth, screen::kHeight, false, storage);
    o->front->permanent = o->back->permanent = true;
    o->frontHandle = static_cast<HBITMAP>(AddObject(o->front));
    o->backHandle = static_cast<HBITMAP>(AddObject(o->back));
    if (linked) AttachToServer(*o);
    return o;
  }();
  return *overlay;
}

desk::SetOverlay Setting(const Overlay& o, const void* frontPixels) {
  return desk::SetOverlay{static_cast<uint8_t>(o.shown), static_cast<uint8_t>(frontPixels == o.buffer0 ? 0 : 1), o.key};
}

void Publish(const Overlay& o) {
  if (o.linked) desk::Notify(Setting(o, o.front->Bits()));
}

}  // namespace hu::gdi

namespace hu::screen {

using gdi::Publish;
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

// The buffers change places once the refresh has come: before it the old front is on the
// screen, and the new one is not drawn into, its caller being here.
void FlipOverlay() {
  auto& o = TheOverlay();
  std::lock_guard<std::mutex> flipping(o.flipping);
  if (o.linked) {
    // The server answers at the refresh that shows the new front; meanwhile no other call may
    // tell it a setting with the old one.
    std::lock_guard<std::mutex> guard(o.lock);
    desk::Call(desk::FlipOverlay{Setting(o, o.back->Bits())});
    o.front->SwapStorage(*o.back);
    return;
  }
  const uint64_t now = clock::NowMs();
  clock::SleepMs(static_cast<uint32_t>(NextRefreshMs(now) - now));
  std::lock_guard<std::mutex> guard(o.lock);
  o.front->SwapStorage(*o.back);
}

void ShowOverlay(bool show) {
  auto& o = TheOverlay();
  std::lock_guard<std::mutex> guard(o.lock);
  o.shown = show;
  Publish(o);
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
  Publish(o);
}

void ResetOverlay() {
  auto& o = TheOverlay();
  std::lock_guard<std::mutex> guard(o.lock);
  o.shown = false;
  o.key = 0;
  for (auto* b : {o.front.get(), o.back.get()}) { gdi::FillArea(b->Pixels(), {0, 0, b->width, b->height}, 0); }
  Publish(o);
}

}  // namespace hu::screen
