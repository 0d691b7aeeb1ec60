/*
 * Keeps the table of contexts behind the HDC handles and works out, for one context, which pixels
 * it draws into and which rectangle of them it may touch. Memory contexts take both from the
 * selected bitmap, the other kinds from their surface and area. A Drawing brackets one drawing
 * call, holding the text record until Drew has run.
 */
#include "device_context.h"

#include "hu/clock.h"
#include "hu/screen.h"
#include "hu/window_surface.h"
#include "object_table.h"
#include "text_log.h"

namespace hu::gdi {
namespace {

ObjectTable<DeviceContext>& TheDcTable() {
  // Never deleted, so handles can still be looked up while static objects are destroyed at exit.
  static auto* table = new ObjectTable<DeviceContext>(0x50000000);
  return *table;
}

}  // namespace

PixelBuffer DeviceContext::Target() const {
  if (kind == Kind::Memory) return state.bitmap ? state.bitmap->Pixels() : PixelBuffer{};
  PixelBuffer b;
  if (!surface) return b;
  b.width = surface->width;
  b.height = surface->height;
  b.top = reinterpret_cast<uint8_t*>(surface->pixels.data());
  b.pitch = static_cast<ptrdiff_t>(surface->width) * 4;
  return b;
}

void DeviceContext::Drew() const {
  if (kind != Kind::Window) return;
  // One clock read a drawing call; the window system is told once a refresh at most.
  const uint64_t refresh = screen::NextRefreshMs(clock::NowMs());
  if (refresh == toldRefreshMs) return;
  toldRefreshMs = refresh;
  WindowSurfaceDrawn(hwnd);
}

Drawing::Drawing(const DeviceContext& dc) : m_dc(dc) { text_log::Hold(); }

Drawing::~Drawing() {
  m_dc.Drew();
  text_log::Release();
}

RECT DeviceContext::ClipInTarget() const {
  RECT r = area;
  if (kind == Kind::Memory) r = state.bitmap ? RECT{0, 0, state.bitmap->width, state.bitmap->height} : RECT{};
  // The clip is kept in logical coordinates, so it is moved by the origin before it meets the
  // target's rectangle.
  if (state.clip) r = Intersect(r, ToTarget(*state.clip));
  return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

std::shared_ptr<DeviceContext> FindDC(HDC hdc) { return TheDcTable().Find(hdc); }

HDC AddDC(std::shared_ptr<DeviceContext> dc) { return static_cast<HDC>(TheDcTable().Add(std::move(dc))); }

bool RemoveDC(HDC hdc) {
  return TheDcTable().Remove(hdc, [](const DeviceContext&) { return false; });
}

}  // namespace hu::gdi
