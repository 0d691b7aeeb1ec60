// Memory device contexts, the saved-state stack, drawing attributes and clipping.
#include "device_context.h"

namespace hu::gdi {
namespace {

// Sets one field of the state and returns its old value. An unknown handle changes nothing and
// returns the failure value.
template <class T>
T Swap(HDC hdc, T DcState::*member, T value, T failure) {
  auto dc = FindDC(hdc);
  if (!dc) return failure;
  T previous = dc->state.*member;
  dc->state.*member = value;
  return previous;
}

template <class T>
T Read(HDC hdc, T DcState::*member, T failure) {
  auto dc = FindDC(hdc);
  return dc ? dc->state.*member : failure;
}

int ClipResult(const DeviceContext& dc) { return IsEmpty(dc.ClipInTarget()) ? NULLREGION : SIMPLEREGION; }

}  // namespace
}  // namespace hu::gdi

using namespace hu::gdi;

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DeviceContext::Kind::Memory;
  ResetState(*dc);
  return AddDC(std::move(dc));
}

// The bitmaps are let go while the context can still be reached through its handle; only then is
// the handle removed.
BOOL DeleteDC(HDC hdc) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  ReleaseBitmaps(*dc, hdc);
  return RemoveDC(hdc) ? TRUE : FALSE;
}

// Returns the new depth of the stack, which is also the level RestoreDC takes to come back to this
// state. Zero means failure.
int SaveDC(HDC hdc) {
  auto dc = FindDC(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  // With three states saved, -1 gives level 3 and -3 gives level 1; 0 and -4 fall outside the
  // range and are refused.
  int level = savedDC < 0 ? count + 1 + savedDC : savedDC;  // -1: the last saved
  if (level < 1 || level > count) return FALSE;
  // Moved out first, because the resize destroys this entry along with those saved after it.
  DcState restored = std::move(dc->saved[static_cast<size_t>(level - 1)]);
  dc->saved.resize(static_cast<size_t>(level - 1));
  // The mark on a bitmap is cleared only if this DC holds it, and taken only if no other DC does,
  // so a restore never steals a bitmap selected elsewhere.
  if (dc->state.bitmap != restored.bitmap) {
    if (dc->state.bitmap && dc->state.bitmap->selectedInto == hdc) dc->state.bitmap->selectedInto = nullptr;
    if (restored.bitmap && !restored.bitmap->permanent && restored.bitmap->selectedInto == nullptr) {
      restored.bitmap->selectedInto = hdc;
    }
  }
  dc->state = std::move(restored);
  return TRUE;
}

int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Swap(hdc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) { return Read(hdc, &DcState::bkMode, 0); }
// The top byte is dropped, so a colour stored here can never be mistaken for CLR_INVALID when it
// is returned.
COLORREF SetBkColor(HDC hdc, COLORREF color) { return Swap(hdc, &DcState::bkColor, color & 0xFFFFFF, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &DcState::bkColor, CLR_INVALID); }
COLORREF SetTextColor(HDC hdc, COLORREF color) { return Swap(hdc, &DcState::textColor, color & 0xFFFFFF, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &DcState::textColor, CLR_INVALID); }
UINT SetTextAlign(HDC hdc, UINT align) { return Swap(hdc, &DcState::textAlign, align, 0xFFFFFFFFu); }
UINT GetTextAlign(HDC hdc) { return Read(hdc, &DcState::textAlign, 0xFFFFFFFFu); }

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDC(hdc);
  if (!dc) return ERROR;
  RECT r{left, top, right, bottom};
  // The clip can only shrink here. An empty rectangle is stored as a zero one, not as an absent
  // clip, which would let everything be drawn.
  dc->state.clip = dc->state.clip ? Intersect(*dc->state.clip, r) : (IsEmpty(r) ? RECT{0, 0, 0, 0} : r);
  return ClipResult(*dc);
}

int SelectClipRgn(HDC hdc, HRGN region) {
  auto dc = FindDC(hdc);
  if (!dc) return ERROR;
  if (region == nullptr) {
    dc->state.clip.reset();
    return SIMPLEREGION;
  }
  auto r = FindObjectAs<Region>(region);
  if (!r) return ERROR;
  dc->state.clip = r->rect;  // a copy: the region may be deleted right after
  return ClipResult(*dc);
}
