/*
 * Makes bitmaps within the device's size limits and maps GDI handles to the objects behind them. A
 * new object goes through AddObject into one process-wide table; FindObject hands back shared
 * ownership, so an object found stays alive even if its handle is removed meanwhile. Running out
 * of memory is reported as a null result with the last error set, not as an exception.
 */
#include "gdi_objects.h"

#include "object_table.h"
#include "text_log.h"
#include "win/errors.h"

#include <new>

namespace hu::gdi {
namespace {

ObjectTable<GdiObject>& TheTable() {
  // Apart from kernel handles and device contexts; outlives static destructors of other units.
  static auto* table = new ObjectTable<GdiObject>(0x40000000);
  return *table;
}

}  // namespace

Bitmap::Bitmap(PixelFormat f, int w, int h, bool up, int rowBytes, std::vector<uint32_t, PixelAllocator>&& storage)
    : format(f), width(w), height(h), bottomUp(up), rowBytes_(rowBytes), storage_(std::move(storage)) {
  text_log::Fresh(Pixels());  // the pixels may lie where an ended bitmap's texts were
}

std::shared_ptr<Bitmap> Bitmap::Create(PixelFormat format, int width, int height, bool bottomUp,
                                       PixelAllocator storage) {
  // The product is taken in 64 bits. Both limits matter: 16384 by 2048 is exactly the largest
  // pixel count, while 16384 by 16384 passes the side test and fails here.
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      static_cast<long long>(width) * height > kMaxBitmapPixels) {
    return nullptr;
  }
  int bytesPerPixel = format == PixelFormat::Xrgb8888 ? 4 : 2;
  // Rows are rounded up to 4 bytes: three 16-bit pixels take 6 bytes and are stored in 8.
  int rowBytes = (width * bytesPerPixel + 3) & ~3;
  // A picture of legal size may still be more than the memory left: then it is not made, as
  // when any other creation fails.
  try {
    std::vector<uint32_t, PixelAllocator> pixels(static_cast<size_t>(rowBytes) / 4 * static_cast<size_t>(height),
                                                 storage);
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<Bitmap>(new Bitmap(format, width, height, bottomUp, rowBytes, std::move(pixels)));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

std::shared_ptr<Bitmap> Bitmap::FromPicture(Surface&& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxBitmapSide || picture.height > kMaxBitmapSide ||
      static_cast<long long>(picture.width) * picture.height > kMaxBitmapPixels) {
    // The pixels have not been moved yet, so a refused picture keeps them.
    return nullptr;
  }
  try {
    return std::shared_ptr<Bitmap>(new Bitmap(PixelFormat::Xrgb8888, picture.width, picture.height, false,
                                              picture.width * 4, std::move(picture.pixels)));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PixelBuffer Bitmap::Pixels() {
  PixelBuffer b;
  b.format = format;
  b.width = width;
  b.height = height;
  auto* base = reinterpret_cast<uint8_t*>(storage_.data());
  if (bottomUp) {
    // The top row lies last in memory and the pitch is negative: with 3 rows of 8 bytes, top is
    // base + 16 and each step down subtracts 8.
    b.top = base + static_cast<ptrdiff_t>(height - 1) * rowBytes_;
    b.pitch = -rowBytes_;
  } else {
    b.top = base;
    b.pitch = rowBytes_;
  }
  return b;
}

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
  // Lets a failed Create be passed straight in.
  if (!object) return nullptr;
  try {
    return static_cast<HGDIOBJ>(TheTable().Add(std::move(object)));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) { return TheTable().Find(handle); }

bool RemoveObject(HGDIOBJ handle) {
  return TheTable().Remove(handle, [](const GdiObject& object) { return object.permanent; });
}

}  // namespace hu::gdi
