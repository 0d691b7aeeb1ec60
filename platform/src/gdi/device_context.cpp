#include "device_context.h"

#include "object_table.h"

namespace hu::gdi {
namespace {

ObjectTable<DeviceContext>& TheDcTable() {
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

RECT DeviceContext::ClipInTarget() const {
  RECT r = area;
  if (kind == Kind::Memory) r = state.bitmap ? RECT{0, 0, state.bitmap->width, state.bitmap->height} : RECT{};
  if (state.clip) r = Intersect(r, ToTarget(*state.clip));
  return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

std::shared_ptr<DeviceContext> FindDC(HDC hdc) { return TheDcTable().Find(hdc); }

HDC AddDC(std::shared_ptr<DeviceContext> dc) { return static_cast<HDC>(TheDcTable().Add(std::move(dc))); }

bool RemoveDC(HDC hdc) {
  return TheDcTable().Remove(hdc, [](const DeviceContext&) { return false; });
}

}  // namespace hu::gdi
