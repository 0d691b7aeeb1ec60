#include "ddraw_surface.h"

#include "hu/ddraw_device.h"
#include "hu/screen.h"

#include <functional>
#include <utility>

namespace hu::ddraw {
namespace {

std::atomic<int> g_liveObjects{0};
std::function<void(bool flipped)> g_flipWatcher;

bool IsWholeScreen(const RECT* r) {
  return r->left == 0 && r->top == 0 && r->right == screen::kWidth && r->bottom == screen::kHeight;
}

}  // namespace

LiveObject::LiveObject() { ++g_liveObjects; }
LiveObject::~LiveObject() { --g_liveObjects; }
int LiveObjects() { return g_liveObjects; }
void WatchFlips(std::function<void(bool flipped)> watcher) { g_flipWatcher = std::move(watcher); }

HRESULT Surface::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IUnknown*>(this);
  return S_OK;
}

ULONG Surface::Release() {
  const ULONG left = --m_references;
  if (left == 0) delete this;
  return left;
}

Surface::~Surface() {
  if (m_kind != Kind::Overlay) return;
  if (m_dc) DeleteDC(m_dc);
  screen::ShowOverlay(false);  // a released overlay leaves the screen
}

// The overlay's DC draws into the buffer that the next Flip puts on the screen, so a frame is
// never seen half drawn; the DC follows the back buffer across flips.
HRESULT Surface::GetDC(HDC* dc) {
  if (!dc) return DDERR_INVALIDPARAMS;
  if (m_kind != Kind::Overlay) return DDERR_UNSUPPORTED;
  if (m_dc) return DDERR_DCALREADYCREATED;
  m_dc = CreateCompatibleDC(nullptr);
  if (!m_dc) return DDERR_UNSUPPORTED;
  SelectObject(m_dc, screen::OverlayBackBitmap());
  *dc = m_dc;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  if (!m_dc || dc != m_dc) return DDERR_INVALIDPARAMS;
  DeleteDC(m_dc);
  m_dc = nullptr;
  return DD_OK;
}

// As on the hardware, the back buffer then holds the picture that was on the screen before.
HRESULT Surface::Flip(IDirectDrawSurface4* targetOverride, DWORD) {
  if (m_kind != Kind::Overlay) return DDERR_NOTFLIPPABLE;
  if (targetOverride) return DDERR_INVALIDPARAMS;
  if (g_flipWatcher) g_flipWatcher(false);
  screen::FlipOverlay();
  if (g_flipWatcher) g_flipWatcher(true);
  return DD_OK;
}

// The plane covers the whole screen; it cannot move.
HRESULT Surface::SetOverlayPosition(LONG x, LONG y) {
  if (m_kind != Kind::Overlay) return DDERR_NOTAOVERLAYSURFACE;
  return x == 0 && y == 0 ? DD_OK : DDERR_INVALIDPOSITION;
}

HRESULT Surface::UpdateOverlay(LPRECT sourceRect, IDirectDrawSurface4* destination, LPRECT destinationRect, DWORD flags,
                               DDOVERLAYFX* effects) {
  if (m_kind != Kind::Overlay) return DDERR_NOTAOVERLAYSURFACE;
  const bool show = flags & DDOVER_SHOW;
  const bool hide = flags & DDOVER_HIDE;
  if (show == hide) return DDERR_INVALIDPARAMS;
  if (show && (!destination || !static_cast<Surface*>(destination)->IsPrimary())) return DDERR_INVALIDPARAMS;
  if ((sourceRect && !IsWholeScreen(sourceRect)) || (destinationRect && !IsWholeScreen(destinationRect))) {
    return DDERR_INVALIDRECT;
  }
  if (flags & DDOVER_KEYSRCOVERRIDE) {
    if (!(flags & DDOVER_DDFX) || !effects || effects->dwSize != sizeof(DDOVERLAYFX)) return DDERR_INVALIDPARAMS;
    // The plane keys one colour: the low end of the range.
    screen::SetOverlayColorKey(static_cast<uint16_t>(effects->dckSrcColorkey.dwColorSpaceLowValue));
  }
  screen::ShowOverlay(show);
  return DD_OK;
}

}  // namespace hu::ddraw
