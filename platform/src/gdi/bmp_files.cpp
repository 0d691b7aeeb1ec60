// Bitmap files by device path: read whole through the device-path mapping, then decoded.
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "bmp_decoder.h"
#include "device_context.h"
#include "hu/device_path.h"

namespace hu::gdi {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// The file's bytes, read into memory that nothing wrote before.
struct FileBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
};

std::optional<FileBytes> ReadWholeFile(LPCWSTR devicePath) {
  std::unique_ptr<FILE, FileCloser> file(OpenDeviceFile(devicePath, "rb"));
  if (!file) return std::nullopt;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  long size = std::ftell(file.get());
  if (size < 0 || static_cast<unsigned long>(size) > kMaxBmpFileBytes) return std::nullopt;
  std::rewind(file.get());
  try {
    FileBytes bytes{std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size)), static_cast<size_t>(size)};
    if (std::fread(bytes.data.get(), 1, bytes.size, file.get()) != bytes.size) return std::nullopt;
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// Decoded straight into the bitmap's own pixels.
std::shared_ptr<Bitmap> LoadBitmapFile(LPCWSTR devicePath) {
  if (devicePath == nullptr) return nullptr;
  auto bytes = ReadWholeFile(devicePath);
  if (!bytes) return nullptr;
  auto picture = DecodeBmp(bytes->data.get(), bytes->size);
  return picture ? Bitmap::FromPicture(std::move(*picture)) : nullptr;
}

}  // namespace
}  // namespace hu::gdi

using namespace hu::gdi;

HBITMAP SHLoadDIBitmap(LPCWSTR fileName) { return static_cast<HBITMAP>(AddObject(LoadBitmapFile(fileName))); }

HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  // Only bitmap files: the programs carry no bitmap resources.
  if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || cx < 0 || cy < 0) return nullptr;
  auto bitmap = LoadBitmapFile(name);
  if (!bitmap) return nullptr;
  HBITMAP loaded = static_cast<HBITMAP>(AddObject(bitmap));
  if ((cx == 0 || cx == bitmap->width) && (cy == 0 || cy == bitmap->height)) return loaded;
  // The size asked for: the picture stretched to it.
  HBITMAP sized = CreateCompatibleBitmap(nullptr, cx ? cx : bitmap->width, cy ? cy : bitmap->height);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  SelectObject(from, loaded);
  SelectObject(to, sized);
  auto target = FindObjectAs<Bitmap>(sized);
  if (target) StretchBlt(to, 0, 0, target->width, target->height, from, 0, 0, bitmap->width, bitmap->height, SRCCOPY);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(loaded);
  return sized;
}
