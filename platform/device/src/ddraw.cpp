/*
 * Provides the DirectDraw object through which a caller reaches the display's surfaces.
 * DirectDrawCreate hands it out with one reference; the caller then asks it for IDirectDraw4, sets
 * the cooperative level and only after that can create surfaces. One process-wide switch for
 * flipping hardware decides whether surfaces can be made and which capabilities are reported.
 */
#include <ddraw.h>
#include "ddraw_surface.h"
#include "hu/ddraw_device.h"
#include "hu/screen.h"

#include <atomic>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDraw4 = {0x9C59509A, 0x39BD, 0x11D1, {0x8C, 0x4A, 0x00, 0xC0, 0x4F, 0xD9, 0x30, 0xC5}};

namespace hu::ddraw {
namespace {

// Read when a surface is created and when capabilities are asked for; surfaces that already exist
// do not look at it.
std::atomic<bool> g_flipHardware{true};

bool IsRgb565(const DDPIXELFORMAT& f) {
  return f.dwSize == sizeof(DDPIXELFORMAT) && (f.dwFlags & DDPF_RGB) && f.dwRGBBitCount == 16 &&
         f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x001F;
}

// The one display: a primary surface and an 800 x 480 5-6-5 overlay plane with one back buffer.
HRESULT CheckOverlayDescription(const DDSURFACEDESC2& d) {
  // The flags say which members the caller filled in, so they are checked before the size, the
  // buffer count and the pixel format are read.
  constexpr DWORD kNeeded = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT;
  constexpr DWORD kChain = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  if ((d.dwFlags & kNeeded) != kNeeded || (d.ddsCaps.dwCaps & kChain) != kChain) return DDERR_INVALIDPARAMS;
  if (d.dwWidth != static_cast<DWORD>(screen::kWidth) || d.dwHeight != static_cast<DWORD>(screen::kHeight) ||
      d.dwBackBufferCount != 1) {
    return DDERR_INVALIDPARAMS;
  }
  return IsRgb565(d.ddpfPixelFormat) ? DD_OK : DDERR_INVALIDPIXELFORMAT;
}

// Both interfaces bring their own IUnknown base, and the one set of overrides here serves both, so
// a reference taken through either interface counts for the same object.
class DirectDraw final : public IDirectDraw, public IDirectDraw4, private LiveObject {
public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The casts matter because each interface has its own address within the object. IID_IUnknown
    // gets the IDirectDraw one whichever interface was asked, so callers can compare IUnknown
    // pointers to tell whether two objects are the same.
    if (iid == IID_IDirectDraw4) {
      *object = static_cast<IDirectDraw4*>(this);
    } else if (iid == IID_IDirectDraw || iid == IID_IUnknown) {
      *object = static_cast<IDirectDraw*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

  HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
    if (flags != DDSCL_NORMAL) return DDERR_INVALIDPARAMS;  // the device shares its screen
    m_cooperative = true;
    return DD_OK;
  }

  HRESULT CreateSurface(DDSURFACEDESC2* d, IDirectDrawSurface4** surface, IUnknown* outer) override {
    // These refusals leave *surface as it was; the later ones leave it null.
    if (!d || !surface || outer || d->dwSize != sizeof(DDSURFACEDESC2) || !(d->dwFlags & DDSD_CAPS)) {
      return DDERR_INVALIDPARAMS;
    }
    *surface = nullptr;
    if (!m_cooperative) return DDERR_NOCOOPERATIVELEVELSET;
    if (!g_flipHardware) return DDERR_NOFLIPHW;
    // A primary surface needs no size or format in the description; only an overlay is checked for
    // them.
    if (d->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) {
      *surface = new Surface(Surface::Kind::Primary);
      return DD_OK;
    }
    if (const HRESULT checked = CheckOverlayDescription(*d); checked != DD_OK) return checked;
    *surface = new Surface(Surface::Kind::Overlay);
    return DD_OK;
  }

  HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) override {
    if (!driverCaps && !emulationCaps) return DDERR_INVALIDPARAMS;
    // Both records are checked before either is written, so a wrong dwSize in one leaves the other
    // unchanged too.
    for (DDCAPS* caps : {driverCaps, emulationCaps}) {
      if (caps && caps->dwSize != sizeof(DDCAPS)) return DDERR_INVALIDPARAMS;
    }
    if (driverCaps) {
      *driverCaps = DDCAPS{sizeof(DDCAPS)};
      if (g_flipHardware) {
        driverCaps->dwCaps = DDCAPS_OVERLAY;
        driverCaps->dwCKeyCaps = DDCKEYCAPS_SRCOVERLAY;
        driverCaps->dwMaxVisibleOverlays = 1;
      }
    }
    if (emulationCaps) *emulationCaps = DDCAPS{sizeof(DDCAPS)};  // nothing is emulated
    return DD_OK;
  }

private:
  // Private, so that the object can only live on the heap and end through Release.
  ~DirectDraw() = default;

  std::atomic<ULONG> m_references{1};
  bool m_cooperative = false;
};

}  // namespace

void SetFlipHardware(bool present) { g_flipHardware = present; }

}  // namespace hu::ddraw

HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer) {
  if (!directDraw || driver || outer) return DDERR_INVALIDPARAMS;
  *directDraw = new hu::ddraw::DirectDraw;
  return DD_OK;
}
