// Creating, selecting, describing and deleting GDI objects; the stock objects.
#include "device_context.h"
#include "win/errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace hu::gdi {
namespace {

constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

// The default bitmap and font are kept as typed pointers beside their handles, so ResetState can
// select them without a lookup. Indexes that are given no object stay null.
struct Stock {
  std::array<HGDIOBJ, kStockCount> handles{};
  std::shared_ptr<Bitmap> defaultBitmap;
  HGDIOBJ defaultBitmapHandle = nullptr;
  std::shared_ptr<Font> font;
};

// The mark is set before the handle exists, so the object cannot be removed in between. The object
// must not be null.
HGDIOBJ AddPermanent(std::shared_ptr<GdiObject> object) {
  object->permanent = true;
  return AddObject(std::move(object));
}

const Stock& TheStock() {
  // Runs once, on first use. It may call AddObject because the handle table does not depend on the
  // stock.
  static Stock* stock = [] {
    auto* s = new Stock;
    // In the order of the stock indexes from WHITE_BRUSH, which is 0, to BLACK_BRUSH, so i serves
    // both arrays.
    const COLORREF brushColors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    for (int i = WHITE_BRUSH; i <= BLACK_BRUSH; ++i) {
      s->handles[i] = AddPermanent(std::make_shared<Brush>(BS_SOLID, brushColors[i]));
    }
    s->handles[NULL_BRUSH] = AddPermanent(std::make_shared<Brush>(BS_NULL, 0));
    s->handles[WHITE_PEN] = AddPermanent(std::make_shared<Pen>(PS_SOLID, 1, 0xFFFFFF));
    s->handles[BLACK_PEN] = AddPermanent(std::make_shared<Pen>(PS_SOLID, 1, 0x000000));
    s->handles[NULL_PEN] = AddPermanent(std::make_shared<Pen>(PS_NULL, 1, 0));
    LOGFONTW system{};
    system.lfHeight = 16;
    system.lfWeight = FW_NORMAL;
    const char16_t face[] = u"Tahoma";
    // The array's end lies past its terminator, so the zero is copied as well.
    std::copy(std::begin(face), std::end(face), system.lfFaceName);
    s->font = std::make_shared<Font>(system);
    HGDIOBJ fontHandle = AddPermanent(s->font);
    for (int i = OEM_FIXED_FONT; i <= DEFAULT_GUI_FONT; ++i) s->handles[i] = fontHandle;
    s->defaultBitmap = Bitmap::Create(PixelFormat::Xrgb8888, 1, 1);
    s->defaultBitmapHandle = AddPermanent(s->defaultBitmap);
    return s;
  }();
  return *stock;
}

// A null buffer asks for the size needed. A buffer that is too small gets nothing rather than part
// of the structure: a LOGPEN takes 16 bytes, so a size of 12 fails. A larger buffer is filled only
// up to the structure's size.
template <class T>
bool Fill(const T& value, int size, void* buffer, int& written) {
  if (buffer == nullptr) {
    written = sizeof(T);
    return true;
  }
  if (size < static_cast<int>(sizeof(T))) return false;
  std::memcpy(buffer, &value, sizeof(T));
  written = sizeof(T);
  return true;
}

int DescribeBitmap(Bitmap& bitmap, int size, void* buffer) {
  BITMAP bm{};
  bm.bmWidth = bitmap.width;
  bm.bmHeight = bitmap.height;
  bm.bmWidthBytes = bitmap.RowBytes();
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(bitmap.BitsPerPixel());
  // The address of the pixels is given out for DIB sections only.
  bm.bmBits = bitmap.dibSection ? bitmap.Bits() : nullptr;
  int written = 0;
  // The caller's size picks the structure: a DIB section is described in full when the buffer has
  // room or only the size is asked for, and otherwise falls through to the plain BITMAP.
  if (bitmap.dibSection && (buffer == nullptr || size >= static_cast<int>(sizeof(DIBSECTION)))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = bitmap.width;
    // The sign carries the row order, as in any DIB header: positive for bottom-up, negative for
    // top-down.
    ds.dsBmih.biHeight = bitmap.bottomUp ? bitmap.height : -bitmap.height;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = bm.bmBitsPixel;
    ds.dsBmih.biCompression = bitmap.masks[0] ? BI_BITFIELDS : BI_RGB;
    ds.dsBmih.biSizeImage = static_cast<DWORD>(bitmap.RowBytes()) * static_cast<DWORD>(bitmap.height);
    std::copy(std::begin(bitmap.masks), std::end(bitmap.masks), ds.dsBitfields);
    return Fill(ds, size, buffer, written) ? written : 0;
  }
  return Fill(bm, size, buffer, written) ? written : 0;
}

// The mark is cleared only if it names this DC, so a bitmap held by another one keeps its owner.
void Release(const std::shared_ptr<Bitmap>& bitmap, HDC hdc) {
  if (bitmap && bitmap->selectedInto == hdc) bitmap->selectedInto = nullptr;
}

}  // namespace

std::shared_ptr<Font> StockFont() { return TheStock().font; }

// Replacing the state drops the DC's share in the old objects but leaves selectedInto on the old
// bitmap; clearing that is the work of ReleaseBitmaps, which needs the old state still in place.
void ResetState(DeviceContext& dc) {
  const Stock& s = TheStock();
  dc.state = DcState{};
  dc.state.pen = FindObjectAs<Pen>(s.handles[BLACK_PEN]);
  dc.state.penHandle = s.handles[BLACK_PEN];
  dc.state.brush = FindObjectAs<Brush>(s.handles[WHITE_BRUSH]);
  dc.state.brushHandle = s.handles[WHITE_BRUSH];
  dc.state.font = s.font;
  dc.state.fontHandle = s.handles[SYSTEM_FONT];
  // Only a memory DC starts on the shared 1 by 1 bitmap; for other kinds the bitmap stays as
  // DcState sets it.
  if (dc.kind == DeviceContext::Kind::Memory) {
    dc.state.bitmap = s.defaultBitmap;
    dc.state.bitmapHandle = s.defaultBitmapHandle;
  }
}

// Saved states count too: a bitmap found only there would otherwise stay marked, and SelectObject
// would refuse it to every other DC.
void ReleaseBitmaps(DeviceContext& dc, HDC hdc) {
  Release(dc.state.bitmap, hdc);
  for (auto& saved : dc.saved) Release(saved.bitmap, hdc);
}

}  // namespace hu::gdi

using namespace hu::gdi;

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  return TheStock().handles[static_cast<size_t>(index)];
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only the low four bits, the line style, are kept. Below, a width of 0 or less becomes 1 and
  // the top byte of the colour is dropped.
  UINT s = static_cast<UINT>(style) & 0xF;
  return static_cast<HPEN>(AddObject(std::make_shared<Pen>(s, std::max(width, 1), color & 0xFFFFFF)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(AddObject(std::make_shared<Brush>(BS_SOLID, color & 0xFFFFFF)));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Corners may come in either order: left 30 and right 10 are stored as 10 and 30.
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return static_cast<HRGN>(AddObject(std::make_shared<Region>(r)));
}

BOOL DeleteObject(HGDIOBJ object) {
  TheStock();  // the stock objects exist before any handle can be deleted
  return RemoveObject(object) ? TRUE : FALSE;
}

// Objects are looked up first, then device contexts; the last error is set only when neither table
// knows the handle.
DWORD GetObjectType(HGDIOBJ object) {
  if (auto o = FindObject(object)) return o->Type();
  if (auto dc = FindDC(static_cast<HDC>(object))) {
    return dc->kind == DeviceContext::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

// Returns the bytes written, or the bytes needed when buffer is null. An unknown handle, a buffer
// too small and a type without a branch here, such as a region, all give 0.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  auto o = FindObject(object);
  if (!o) return 0;
  int written = 0;
  if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(o)) return DescribeBitmap(*bitmap, size, buffer);
  if (auto pen = std::dynamic_pointer_cast<Pen>(o)) {
    // A LOGPEN holds its width in the x of a point; y is unused and set to 0.
    LOGPEN lp{pen->style, {pen->width, 0}, pen->color};
    return Fill(lp, size, buffer, written) ? written : 0;
  }
  if (auto brush = std::dynamic_pointer_cast<Brush>(o)) {
    LOGBRUSH lb{brush->style, brush->color, 0};
    return Fill(lb, size, buffer, written) ? written : 0;
  }
  if (auto font = std::dynamic_pointer_cast<Font>(o)) return Fill(font->log, size, buffer, written) ? written : 0;
  return 0;
}

// Both handles are resolved before anything changes, so a bad one leaves the DC as it was. Each
// slot keeps the object, which holds it alive, and its handle, which the next selection returns so
// the caller can put it back.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto dc = FindDC(hdc);
  auto o = FindObject(object);
  if (!dc || !o) return nullptr;
  DcState& s = dc->state;
  HGDIOBJ previous = nullptr;
  if (auto pen = std::dynamic_pointer_cast<Pen>(o)) {
    previous = s.penHandle;
    s.pen = std::move(pen);
    s.penHandle = object;
  } else if (auto brush = std::dynamic_pointer_cast<Brush>(o)) {
    previous = s.brushHandle;
    s.brush = std::move(brush);
    s.brushHandle = object;
  } else if (auto font = std::dynamic_pointer_cast<Font>(o)) {
    previous = s.fontHandle;
    s.font = std::move(font);
    s.fontHandle = object;
  } else if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(o)) {
    if (dc->kind != DeviceContext::Kind::Memory) return nullptr;
    // A bitmap is in one memory DC at a time; the default and the screen's own ones are shared.
    bool shared = bitmap->permanent;
    // Selecting a bitmap again into the DC that already holds it is allowed.
    if (!shared && bitmap->selectedInto != nullptr && bitmap->selectedInto != hdc) return nullptr;
    previous = s.bitmapHandle;
    // The old mark is cleared before the new one is set. When the same bitmap is selected again,
    // the other order would leave it unmarked and free for a second DC.
    if (s.bitmap && s.bitmap->selectedInto == hdc) s.bitmap->selectedInto = nullptr;
    if (!shared) bitmap->selectedInto = hdc;
    s.bitmap = std::move(bitmap);
    s.bitmapHandle = object;
  } else if (auto region = std::dynamic_pointer_cast<Region>(o)) {
    // For a region the result is the number from SelectClipRgn cast to a handle, not a previous
    // object to select back.
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
  }
  return previous;
}
