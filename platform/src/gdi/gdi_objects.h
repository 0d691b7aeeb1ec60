// GDI objects and their handles. A handle is a key into the process's GDI table, never a raw
// pointer, so a stale or forged handle is refused. Device contexts share ownership of what is
// selected into them: deleting an object that is still selected frees it when the DC lets go.
#pragma once

#include "hu/surface.h"
#include "pixels.h"
#include "win/gdi.h"

#include <memory>
#include <vector>

namespace hu::gdi {

class GdiObject {
public:
  virtual ~GdiObject() = default;
  virtual DWORD Type() const = 0;
  // Stock objects and the screen's own bitmaps outlive every DeleteObject.
  bool permanent = false;
};

struct Pen : GdiObject {
  Pen(UINT s, int w, COLORREF c) : style(s), width(w), color(c) {}
  DWORD Type() const override { return OBJ_PEN; }
  bool IsNull() const { return style == PS_NULL; }
  UINT style;
  int width;
  COLORREF color;
};

struct Brush : GdiObject {
  Brush(UINT s, COLORREF c) : style(s), color(c) {}
  DWORD Type() const override { return OBJ_BRUSH; }
  bool IsNull() const { return style == BS_NULL; }
  UINT style;
  COLORREF color;
};

struct Region : GdiObject {
  explicit Region(const RECT& r) : rect(r) {}
  DWORD Type() const override { return OBJ_REGION; }
  RECT rect;
};

struct Font : GdiObject {
  explicit Font(const LOGFONTW& l) : log(l) {}
  DWORD Type() const override { return OBJ_FONT; }
  LOGFONTW log;
};

class Bitmap : public GdiObject {
public:
  // Null when the size is not positive or too large to be a picture of this device. The pixels
  // start black and go where storage puts them (the overlay of a linked program: shared with the
  // server).
  static std::shared_ptr<Bitmap> Create(PixelFormat format, int width, int height, bool bottomUp = false,
                                        PixelAllocator storage = {});
  // A 32-bit bitmap that takes over a decoded picture's pixels, without a copy.
  static std::shared_ptr<Bitmap> FromPicture(Surface&& picture);
  DWORD Type() const override { return OBJ_BITMAP; }

  PixelBuffer Pixels();
  void* Bits() { return storage_.data(); }
  int RowBytes() const { return rowBytes_; }
  int BitsPerPixel() const { return format == PixelFormat::Xrgb8888 ? 32 : 16; }
  // The picture held, exchanged without copying (the overlay's flip).
  void SwapStorage(Bitmap& other) { storage_.swap(other.storage_); }

  PixelFormat format;
  int width;
  int height;
  bool bottomUp;
  bool dibSection = false;
  DWORD masks[3] = {0, 0, 0};
  HDC selectedInto = nullptr;

private:
  Bitmap(PixelFormat f, int w, int h, bool up, int rowBytes, std::vector<uint32_t, PixelAllocator>&& storage);
  int rowBytes_;
  std::vector<uint32_t, PixelAllocator> storage_;  // words, so every row starts 4-byte aligned as DIB rows do
};

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> FindObjectAs(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(FindObject(handle));
}
// Removes the handle; false for an unknown handle. Permanent objects stay and report success.
bool RemoveObject(HGDIOBJ handle);

// The largest picture side and pixel count a bitmap may have.
constexpr int kMaxBitmapSide = 16384;
constexpr long long kMaxBitmapPixels = 32LL * 1024 * 1024;

}  // namespace hu::gdi
