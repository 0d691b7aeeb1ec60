/*
 * Sets up one 800 by 480 overlay surface with a back buffer and passes drawing, flipping, showing
 * and hiding on to it. InitDDraw fills the three global pointers, and a failure clears them all
 * again. The other calls look only at the overlay pointer, so without a set-up overlay they return
 * 1 or do nothing. A frame is drawn through the DC from GetOverlayDC and reaches the front with
 * FilpOverlayFrame, while UpdateOverlay decides whether the front is seen.
 */
#include "Plavex.h"

#include <ddraw.h>

namespace {

// Kept from a successful InitDDraw until the process ends.
LPDIRECTDRAW4 g_pDD = nullptr;
LPDIRECTDRAWSURFACE4 g_pDDSPrimary = nullptr;
LPDIRECTDRAWSURFACE4 g_pDDSSprite = nullptr;

constexpr LONG kOverlayWidth = 800;
constexpr LONG kOverlayHeight = 480;
// Full red (0xF800) plus full blue (0x001F) in 5-6-5, the overlay's own pixel format.
constexpr WORD kMagenta565 = 0xF81F;

// A colour key is a range; equal low and high ends make exactly one colour see-through.
DDOVERLAYFX EffectsWithSourceKey(DWORD key) {
  DDOVERLAYFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dckSrcColorkey.dwColorSpaceLowValue = key;
  fx.dckSrcColorkey.dwColorSpaceHighValue = key;
  return fx;
}

template <class T>
void ReleaseAndClear(T*& object) {
  if (object) {
    object->Release();
    object = nullptr;
  }
}

// Leaves no objects behind a failed set-up.
int FailInit(const WCHAR* text) {
  // The surfaces go before the DirectDraw object that created them. Clearing the pointers matters
  // as well, because null is how the other calls recognise a missing overlay.
  ReleaseAndClear(g_pDDSPrimary);
  ReleaseAndClear(g_pDDSSprite);
  ReleaseAndClear(g_pDD);
  if (text) OutputDebugStringW(text);
  return 0;
}

}  // namespace

// Each path returns 0, so the result does not tell success from failure; after a failure
// GetOverlayDC gives 1.
PLAVEX_API int InitDDraw(HWND hwnd) {
  LPDIRECTDRAW pDD = nullptr;
  if (FAILED(DirectDrawCreate(nullptr, &pDD, nullptr))) {
    return FailInit(TEXT("********DirectDrawCreate FAILED ********\r\n"));
  }
  const HRESULT queried = pDD->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&g_pDD));
  // The query took a reference of its own, so the first interface can go whether or not the query
  // succeeded.
  pDD->Release();
  if (FAILED(queried)) return FailInit(TEXT("********QueryInterface FAILED ********\r\n"));
  if (FAILED(g_pDD->SetCooperativeLevel(hwnd, DDSCL_NORMAL))) {
    return FailInit(TEXT("********SetCooperativeLevel FAILED ********\r\n"));
  }

  DDSURFACEDESC2 ddsd{};
  ddsd.dwSize = sizeof(ddsd);
  ddsd.dwFlags = DDSD_CAPS;
  ddsd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  const HRESULT primary = g_pDD->CreateSurface(&ddsd, &g_pDDSPrimary, nullptr);
  if (FAILED(primary)) {
    // This error gets its own text first and then the general one as well.
    if (primary == DDERR_NOFLIPHW) {
      OutputDebugStringW(TEXT("********Display driver doesn't support flipping surfaces ********\r\n"));
    }
    return FailInit(TEXT("******** CreateSurface FAILED. ********\r\n"));
  }

  // Starts from zeros again so that nothing of the primary's description carries over.
  ddsd = DDSURFACEDESC2{};
  ddsd.dwSize = sizeof(ddsd);
  ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT;
  ddsd.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
  ddsd.dwWidth = kOverlayWidth;
  ddsd.dwHeight = kOverlayHeight;
  ddsd.dwBackBufferCount = 1;
  ddsd.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  ddsd.ddpfPixelFormat.dwFlags = DDPF_RGB;
  ddsd.ddpfPixelFormat.dwRGBBitCount = 16;
  // Five bits of red, six of green and five of blue, the layout kMagenta565 is written in.
  ddsd.ddpfPixelFormat.dwRBitMask = 0xF800;
  ddsd.ddpfPixelFormat.dwGBitMask = 0x07E0;
  ddsd.ddpfPixelFormat.dwBBitMask = 0x001F;
  if (FAILED(g_pDD->CreateSurface(&ddsd, &g_pDDSSprite, nullptr))) {
    return FailInit(TEXT("******** DDLoadBitmap FAILED. ********\r\n"));
  }

  DDCAPS caps{};
  caps.dwSize = sizeof(caps);
  g_pDD->GetCaps(&caps, nullptr);
  DDOVERLAYFX fx{};
  fx.dwSize = sizeof(fx);
  // Without source keying in the driver the key fields simply stay zero.
  if (caps.dwCKeyCaps & DDCKEYCAPS_SRCOVERLAY) fx = EffectsWithSourceKey(0);

  RECT whole{0, 0, kOverlayWidth, kOverlayHeight};
  // Places the overlay but keeps it hidden until UpdateOverlay is called with show.
  if (FAILED(g_pDDSSprite->UpdateOverlay(&whole, g_pDDSPrimary, &whole,
                                         DDOVER_DDFX | DDOVER_KEYSRCOVERRIDE | DDOVER_KEYSRC | DDOVER_HIDE, &fx))) {
    return FailInit(nullptr);
  }
  return 0;
}

PLAVEX_API unsigned GetOverlayDC(HDC& hdc) {
  if (!g_pDDSSprite) return 1;
  const HRESULT result = g_pDDSSprite->GetDC(&hdc);
  if (FAILED(result)) {
    OutputDebugStringW(TEXT("******** g_pDDSSprite->GetDC Failed!. ********\r\n"));
    return static_cast<unsigned>(result);
  }
  return 0;
}

PLAVEX_API void ReleaseOverlayDC(HDC& hdc) {
  if (g_pDDSSprite) g_pDDSSprite->ReleaseDC(hdc);
}

PLAVEX_API void UpdateOverlay(int show, int magentaKey) {
  if (!g_pDDSSprite) return;
  if (!show) {
    g_pDDSSprite->UpdateOverlay(nullptr, g_pDDSPrimary, nullptr, DDOVER_HIDE, nullptr);
    return;
  }
  DDOVERLAYFX fx = EffectsWithSourceKey(magentaKey ? kMagenta565 : 0);
  // Source and destination are the same rectangle, so the picture is not scaled.
  RECT whole{0, 0, kOverlayWidth, kOverlayHeight};
  g_pDDSSprite->UpdateOverlay(&whole, g_pDDSPrimary, &whole, DDOVER_DDFX | DDOVER_SHOW | DDOVER_KEYSRCOVERRIDE, &fx);
  g_pDDSSprite->SetOverlayPosition(0, 0);
}

PLAVEX_API unsigned FilpOverlayFrame(void) {
  if (!g_pDDSSprite) return 1;
  // A null target takes the next surface of the chain, here the single back buffer.
  return static_cast<unsigned>(g_pDDSSprite->Flip(nullptr, 0));
}
