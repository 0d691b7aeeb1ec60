#include "device_context.h"

#include <mutex>
#include <unordered_map>

namespace hu::gdi {
namespace {

struct DcTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<DeviceContext>> entries;
  uintptr_t next = 0x50000000;
};

DcTable& TheDcTable() {
  static DcTable* table = new DcTable;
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

std::shared_ptr<DeviceContext> FindDC(HDC hdc) {
  DcTable& t = TheDcTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.entries.find(reinterpret_cast<uintptr_t>(hdc));
  return it == t.entries.end() ? nullptr : it->second;
}

HDC AddDC(std::shared_ptr<DeviceContext> dc) {
  DcTable& t = TheDcTable();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.entries.emplace(value, std::move(dc));
  return reinterpret_cast<HDC>(value);
}

bool RemoveDC(HDC hdc) {
  std::shared_ptr<DeviceContext> dc;
  DcTable& t = TheDcTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.entries.find(reinterpret_cast<uintptr_t>(hdc));
  if (it == t.entries.end()) return false;
  dc = std::move(it->second);
  t.entries.erase(it);
  return true;
}

}  // namespace hu::gdi
