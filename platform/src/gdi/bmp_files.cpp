// Bitmap files by device path: read whole through the device-path mapping, then decoded.
#include "bmp_decoder.h"
#include "device_context.h"
#include "hu/device_path.h"
#include "text_log.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace hu::gdi {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// Memory for a file's bytes that the thread keeps from file to file (up to a size), so that the
// next picture is read where the last one was, with no fresh memory to fault in.
class FileBuffer {
public:
  uint8_t* Room(size_t size) {
    if (size > kKept) {
      m_once = std::make_unique_for_overwrite<uint8_t[]>(size);
      return m_once.get();
    }
    if (size > m_capacity) {
      m_kept = std::make_unique_for_overwrite<uint8_t[]>(size);
      m_capacity = size;
    }
    return m_kept.get();
  }
  // A larger file's memory goes once it is decoded.
  void Done() { m_once.reset(); }

private:
  static constexpr size_t kKept = 4u << 20;
  std::unique_ptr<uint8_t[]> m_kept;
  size_t m_capacity = 0;
  std::unique_ptr<uint8_t[]> m_once;
};

// Read whole, then decoded straight into the bitmap's own pixels.
std::shared_ptr<Bitmap> LoadBitmapFile(LPCWSTR devicePath) {
  if (devicePath == nullptr) return nullptr;
  std::unique_ptr<FILE, FileCloser> file(OpenDeviceFile(devicePath, "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  const long length = std::ftell(file.get());
  if (length < 0 || static_cast<unsigned long>(length) > kMaxBmpFileBytes) return nullptr;
  std::rewind(file.get());
  const size_t size = static_cast<size_t>(length);
  thread_local FileBuffer buffer;
  uint8_t* bytes = nullptr;
  try {
    bytes = buffer.Room(size);
  } catch (const std::bad_alloc&) {
    return nullptr;  // a file like any it refuses, when the memory left cannot hold it
  }
  std::shared_ptr<Bitmap> bitmap;
  if (std::fread(bytes, 1, size, file.get()) == size)
    if (auto picture = DecodeBmp(bytes, size)) bitmap = Bitmap::FromPicture(std::move(*picture));
  buffer.Done();
  if (bitmap) text_log::Picture('L', bitmap->Pixels(), devicePath);
  return bitmap;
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
