// Bitmaps made by the program: compatible (32-bit, black), from bits, and DIB sections whose
// storage the caller writes directly (16-bit ones keep their 5-6-5 or 5-5-5 pixels as such).
#include "device_context.h"

#include <cstring>

namespace hu::gdi {
namespace {

// Gives one pixel of a caller's row as 0xRRGGBB, whatever its depth. Depths other than 1, 16 and
// 24 are read as 32 bits, so the caller must have checked them.
uint32_t ReadBitsPixel(const uint8_t* row, int x, UINT bitsPerPixel) {
  switch (bitsPerPixel) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5. A set bit is
    // white.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFu : 0;
    case 16: {
      uint16_t v;
      std::memcpy(&v, row + 2 * x, 2);
      return PixelFromRgb565(v);  // the device's own 16-bit format
    }
    // The bytes lie in the order blue, green, red: 10 20 30 (hex) gives 0x302010.
    case 24: return (uint32_t{row[3 * x + 2]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v & 0xFFFFFFu;
    }
  }
}

std::optional<PixelFormat> DibFormat(const BITMAPINFOHEADER& h, const uint8_t* masksAt) {
  // Filled for BI_BITFIELDS only. The tests below settle BI_RGB before they look at a mask, and
  // that order must stay.
  DWORD masks[3];
  if (h.biCompression == BI_BITFIELDS) {
    std::memcpy(masks, masksAt, sizeof masks);
  } else if (h.biCompression != BI_RGB) {
    return std::nullopt;
  }
  if (h.biBitCount == 32) {
    if (h.biCompression == BI_RGB || (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)) {
      return PixelFormat::Xrgb8888;
    }
  } else if (h.biBitCount == 16) {
    if (h.biCompression == BI_RGB || (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F)) {
      return PixelFormat::Xrgb1555;
    }
    if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) return PixelFormat::Rgb565;
  }
  return std::nullopt;
}

}  // namespace
}  // namespace hu::gdi

using namespace hu::gdi;

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // One zero side makes both sides 1: 100 by 0 becomes 1 by 1.
  if (width == 0 || height == 0) width = height = 1;
  return static_cast<HBITMAP>(AddObject(Bitmap::Create(PixelFormat::Xrgb8888, width, height)));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  // Stored as 32-bit whatever the depth of the bits, which are converted below.
  auto bitmap = Bitmap::Create(PixelFormat::Xrgb8888, width, height);
  if (!bitmap) return nullptr;
  // Without bits the pixels stay as Create left them. For the row size, 3 pixels of 24 bits are 72
  // bits, or 9 bytes, padded to 10.
  if (bits != nullptr) {
    // Rows of the caller's bits are padded to 16 bits.
    size_t rowBytes = (static_cast<size_t>(width) * bitsPerPixel + 15) / 16 * 2;
    PixelBuffer px = bitmap->Pixels();
    for (int y = 0; y < height; ++y) {
      const auto* row = static_cast<const uint8_t*>(bits) + rowBytes * static_cast<size_t>(y);
      uint32_t* out = px.Row32(y);
      for (int x = 0; x < width; ++x) out[x] = ReadBitsPixel(row, x, bitsPerPixel);
    }
  }
  return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared before the checks, so that each refusal leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // A positive height means rows stored bottom-up, a negative one top-down. INT32_MIN is refused
  // because the negation below would overflow.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == INT32_MIN) {
    return nullptr;
  }
  auto format = DibFormat(h, reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER));
  if (!format) return nullptr;
  bool bottomUp = h.biHeight > 0;
  auto bitmap = Bitmap::Create(*format, h.biWidth, bottomUp ? h.biHeight : -h.biHeight, bottomUp);
  if (!bitmap) return nullptr;
  bitmap->dibSection = true;
  if (h.biCompression == BI_BITFIELDS) {
    std::memcpy(bitmap->masks, reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER), sizeof bitmap->masks);
  }
  // Taken before the move, after which bitmap is empty.
  void* storage = bitmap->Bits();
  HBITMAP handle = static_cast<HBITMAP>(AddObject(std::move(bitmap)));
  if (bits) *bits = storage;
  return handle;
}

namespace hu::gdi {

// Copies the pixels out row by row; a handle that is no bitmap gives an empty surface.
Surface BitmapSurface(HBITMAP handle) {
  auto bitmap = FindObjectAs<Bitmap>(handle);
  if (!bitmap) return {};
  Surface s(bitmap->width, bitmap->height);
  PixelBuffer px = bitmap->Pixels();
  for (int y = 0; y < s.height; ++y) ReadPixels(px, 0, y, s.width, s.Row(y));
  return s;
}

}  // namespace hu::gdi
