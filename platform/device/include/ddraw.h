// DirectDraw as the device offers it to the overlay library: the DirectDraw object with its
// IDirectDraw4 interface, the primary surface and one overlay surface, 800 x 480 RGB 5-6-5 with
// one back buffer, which is the screen's overlay plane (hu/screen.h). Only the methods that the
// overlay library calls are declared.
#pragma once

#include "unknwn.h"

#define DD_OK S_OK
#define MAKE_DDHRESULT(code) ((HRESULT)(0x88760000u | (code)))
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_NOCOOPERATIVELEVELSET MAKE_DDHRESULT(212)
#define DDERR_NOFLIPHW MAKE_DDHRESULT(230)
#define DDERR_UNSUPPORTED ((HRESULT)0x80004001L)
#define DDERR_INVALIDPOSITION MAKE_DDHRESULT(579)
#define DDERR_NOTAOVERLAYSURFACE MAKE_DDHRESULT(580)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)
#define DDERR_DCALREADYCREATED MAKE_DDHRESULT(620)

#define DDSCL_NORMAL 0x00000008u

#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_PIXELFORMAT 0x00001000u

#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_OVERLAY 0x00000080u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_VIDEOMEMORY 0x00004000u

#define DDPF_RGB 0x00000040u

#define DDCAPS_OVERLAY 0x00000800u
#define DDCKEYCAPS_SRCOVERLAY 0x00080000u

#define DDOVER_HIDE 0x00000200u
#define DDOVER_KEYSRC 0x00001000u
#define DDOVER_KEYSRCOVERRIDE 0x00002000u
#define DDOVER_SHOW 0x00004000u
#define DDOVER_DDFX 0x00080000u

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};

// 124 bytes on the 32-bit device; here the pointer member makes it larger.
struct DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwMipMapCount;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
};

// 56 bytes on the device (its alpha surface members are pointers there too).
struct DDOVERLAYFX {
  DWORD dwSize;
  DWORD dwAlphaEdgeBlendBitDepth;
  DWORD dwAlphaEdgeBlend;
  DWORD dwReserved;
  DWORD dwAlphaDestConstBitDepth;
  DWORD dwAlphaDestConst;
  DWORD dwAlphaSrcConstBitDepth;
  DWORD dwAlphaSrcConst;
  DDCOLORKEY dckDestColorkey;
  DDCOLORKEY dckSrcColorkey;
  DWORD dwDDFX;
  DWORD dwFlags;
};

// The members of the driver's capabilities record that this device reports.
struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCKeyCaps;
  DWORD dwFXCaps;
  DWORD dwFXAlphaCaps;
  DWORD dwPalCaps;
  DWORD dwSVCaps;
  DWORD dwMaxVisibleOverlays;
  DWORD dwCurrVisibleOverlays;
};

struct IDirectDrawSurface4 : IUnknown {
  virtual HRESULT Flip(IDirectDrawSurface4* targetOverride, DWORD flags) = 0;
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT SetOverlayPosition(LONG x, LONG y) = 0;
  virtual HRESULT UpdateOverlay(LPRECT sourceRect, IDirectDrawSurface4* destination, LPRECT destinationRect,
                                DWORD flags, DDOVERLAYFX* effects) = 0;

protected:
  ~IDirectDrawSurface4() = default;
};

// The interface that DirectDrawCreate gives: asked for IDirectDraw4 before anything else.
struct IDirectDraw : IUnknown {
protected:
  ~IDirectDraw() = default;
};

struct IDirectDraw4 : IUnknown {
  virtual HRESULT CreateSurface(DDSURFACEDESC2* description, IDirectDrawSurface4** surface, IUnknown* outer) = 0;
  virtual HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;

protected:
  ~IDirectDraw4() = default;
};

typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDraw4* LPDIRECTDRAW4;
typedef IDirectDrawSurface4* LPDIRECTDRAWSURFACE4;

extern const IID IID_IDirectDraw;
extern const IID IID_IDirectDraw4;

// driver NULL is the display; outer must be NULL.
HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer);
