#include "gdi_objects.h"

#include <mutex>
#include <unordered_map>

#include "win/errors.h"

namespace hu::gdi {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> entries;
  // Apart from kernel handles and device contexts, so one kind is never taken for another.
  uintptr_t next = 0x40000000;
};

Table& TheTable() {
  static Table* table = new Table;  // outlives static destructors of other units
  return *table;
}

}  // namespace

Bitmap::Bitmap(PixelFormat f, int w, int h, bool up, int rowBytes)
    : format(f), width(w), height(h), bottomUp(up), rowBytes_(rowBytes),
      storage_(static_cast<size_t>(rowBytes) / 4 * static_cast<size_t>(h), 0) {}

std::shared_ptr<Bitmap> Bitmap::Create(PixelFormat format, int width, int height, bool bottomUp) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      static_cast<long long>(width) * height > kMaxBitmapPixels) {
    return nullptr;
  }
  int bytesPerPixel = format == PixelFormat::Xrgb8888 ? 4 : 2;
  int rowBytes = (width * bytesPerPixel + 3) & ~3;
  return std::shared_ptr<Bitmap>(new Bitmap(format, width, height, bottomUp, rowBytes));
}

PixelBuffer Bitmap::Pixels() {
  PixelBuffer b;
  b.format = format;
  b.width = width;
  b.height = height;
  auto* base = reinterpret_cast<uint8_t*>(storage_.data());
  if (bottomUp) {
    b.top = base + static_cast<ptrdiff_t>(height - 1) * rowBytes_;
    b.pitch = -rowBytes_;
  } else {
    b.top = base;
    b.pitch = rowBytes_;
  }
  return b;
}

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
  if (!object) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.entries.emplace(value, std::move(object));
  return reinterpret_cast<HGDIOBJ>(value);
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.entries.end() ? nullptr : it->second;
}

bool RemoveObject(HGDIOBJ handle) {
  std::shared_ptr<GdiObject> object;  // released outside the lock
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.entries.end()) return false;
  if (it->second->permanent) return true;
  object = std::move(it->second);
  t.entries.erase(it);
  return true;
}

}  // namespace hu::gdi
