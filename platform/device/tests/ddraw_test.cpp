// The DirectDraw stand-in: what the display accepts and refuses, that its objects free
// themselves and the overlay with their last reference, and what a test's flip watcher sees.
#include <ddraw.h>
#include "hu/ddraw_device.h"
#include "hu/screen.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The one overlay the display accepts: 800 x 480, one back buffer, 16 bits a pixel in 5-6-5 (masks
// 0xF800, 0x07E0, 0x001F). dwFlags names the fields that are filled in. The tests start from this
// record and change one field at a time to provoke a refusal.
DDSURFACEDESC2 OverlayDescription() {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
  d.dwWidth = 800;
  d.dwHeight = 480;
  d.dwBackBufferCount = 1;
  d.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
  return d;
}

// Gives each test a fresh IDirectDraw4 and checks at the end that no object is left. A test must
// therefore release each surface it creates before it returns, or the count in the destructor
// fails.
class DirectDrawDevice : public ::testing::Test {
protected:
  DirectDrawDevice() {
    // The overlay belongs to the screen and not to dd, so what an earlier test left there is
    // cleared first.
    hu::screen::ResetOverlay();
    LPDIRECTDRAW first = nullptr;
    EXPECT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
    EXPECT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd)), DD_OK);
    // QueryInterface gave dd a reference of its own, so the first one can go. Kept, it would show
    // up as a live object at the end.
    first->Release();
  }
  ~DirectDrawDevice() override {
    if (dd) dd->Release();
    EXPECT_EQ(hu::ddraw::LiveObjects(), 0);
  }
  // In the normal cooperative level: the screen's primary surface and an overlay over it.
  void CreatePrimaryAndOverlay(LPDIRECTDRAWSURFACE4& primary, LPDIRECTDRAWSURFACE4& overlay) {
    // An ASSERT leaves only this helper, not the test that calls it. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that they do not go on with null surfaces.
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 p{};
    p.dwSize = sizeof p;
    p.dwFlags = DDSD_CAPS;
    p.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(dd->CreateSurface(&p, &primary, nullptr), DD_OK);
    DDSURFACEDESC2 d = OverlayDescription();
    ASSERT_EQ(dd->CreateSurface(&d, &overlay, nullptr), DD_OK);
  }
  LPDIRECTDRAW4 dd = nullptr;
};

TEST_F(DirectDrawDevice, SurfacesNeedTheCooperativeLevelAndTheDisplaysOwnOverlay) {
  DDSURFACEDESC2 d = OverlayDescription();
  LPDIRECTDRAWSURFACE4 surface = nullptr;
  // Asked before any cooperative level is set, even the right description is refused.
  EXPECT_EQ(dd->CreateSurface(&d, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);

  struct Case {
    const char* what;
    void (*change)(DDSURFACEDESC2&);
    HRESULT result;
  };
  const Case cases[] = {
      {"as the overlay library asks", [](DDSURFACEDESC2&) {}, DD_OK},
      {"another size", [](DDSURFACEDESC2& x) { x.dwWidth = 640; }, DDERR_INVALIDPARAMS},
      {"two back buffers", [](DDSURFACEDESC2& x) { x.dwBackBufferCount = 2; }, DDERR_INVALIDPARAMS},
      {"not a flip chain", [](DDSURFACEDESC2& x) { x.ddsCaps.dwCaps = DDSCAPS_OVERLAY; }, DDERR_INVALIDPARAMS},
      {"5-5-5 pixels", [](DDSURFACEDESC2& x) { x.ddpfPixelFormat.dwGBitMask = 0x03E0; }, DDERR_INVALIDPIXELFORMAT},
      // 124 bytes is the record's own size on the 32-bit device: the older record's is wrong everywhere.
      {"a wrong record size", [](DDSURFACEDESC2& x) { x.dwSize = 108; }, DDERR_INVALIDPARAMS},
  };
  for (const Case& c : cases) {
    // Each case starts again from the accepted description, so a refusal can come only from the
    // one field changed.
    d = OverlayDescription();
    c.change(d);
    surface = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &surface, nullptr), c.result) << c.what;
    // The pointer must agree with the result: set on success, still null after a refusal.
    EXPECT_EQ(surface != nullptr, c.result == DD_OK) << c.what;
    if (surface) surface->Release();
  }
}

TEST_F(DirectDrawDevice, OverlayRefusesWhatThePlaneCannotDoAndLeavesTheScreenWhenReleased) {
  LPDIRECTDRAWSURFACE4 primary = nullptr;
  LPDIRECTDRAWSURFACE4 overlay = nullptr;
  ASSERT_NO_FATAL_FAILURE(CreatePrimaryAndOverlay(primary, overlay));

  RECT whole{0, 0, 800, 480};
  RECT part{0, 0, 400, 240};
  EXPECT_EQ(overlay->UpdateOverlay(&part, primary, &part, DDOVER_SHOW, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(overlay->UpdateOverlay(&whole, primary, &whole, DDOVER_SHOW | DDOVER_KEYSRCOVERRIDE, nullptr),
            DDERR_INVALIDPARAMS);
  // The roles are swapped here: the primary is no overlay and cannot be placed over anything.
  EXPECT_EQ(primary->UpdateOverlay(&whole, overlay, &whole, DDOVER_SHOW, nullptr), DDERR_NOTAOVERLAYSURFACE);
  EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
  EXPECT_EQ(overlay->SetOverlayPosition(10, 0), DDERR_INVALIDPOSITION);
  // None of the refused calls above may have put the overlay on the screen.
  EXPECT_FALSE(hu::screen::OverlayShown());

  DDCAPS caps{};
  caps.dwSize = sizeof caps;
  ASSERT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
  EXPECT_TRUE(caps.dwCKeyCaps & DDCKEYCAPS_SRCOVERLAY);

  ASSERT_EQ(overlay->UpdateOverlay(&whole, primary, &whole, DDOVER_SHOW, nullptr), DD_OK);
  EXPECT_TRUE(hu::screen::OverlayShown());
  HDC dc = nullptr;
  ASSERT_EQ(overlay->GetDC(&dc), DD_OK);
  // The refused call leaves the DC out, which sets up the release below.
  EXPECT_EQ(overlay->ReleaseDC(nullptr), DDERR_INVALIDPARAMS);
  // The last reference frees the surface and takes the overlay off the screen, although its DC was
  // never given back.
  EXPECT_EQ(overlay->Release(), 0u) << "with its DC still out";
  EXPECT_FALSE(hu::screen::OverlayShown());
  primary->Release();
}

TEST_F(DirectDrawDevice, AWatcherSeesEachFlipBeforeAndAfterTheBackBufferGoesOnTheScreen) {
  LPDIRECTDRAWSURFACE4 primary = nullptr;
  LPDIRECTDRAWSURFACE4 overlay = nullptr;
  ASSERT_NO_FATAL_FAILURE(CreatePrimaryAndOverlay(primary, overlay));

  // The back buffer's first pixel as each call sees it: marked before the flip, so that "after"
  // shows the other buffer.
  std::vector<std::pair<bool, uint16_t>> seen;
  // Only the current back buffer is marked. After the flip the other buffer is at the back, and
  // its first pixel reads 0.
  hu::screen::OverlayPixels(hu::screen::OverlayBackBitmap())[0] = 0x1234;
  hu::ddraw::WatchFlips(
      [&](bool flipped) { seen.emplace_back(flipped, hu::screen::OverlayPixels(hu::screen::OverlayBackBitmap())[0]); });
  // A refused flip must not reach the watcher, so it adds nothing to seen.
  EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
  EXPECT_EQ(overlay->Flip(nullptr, 0), DD_OK);
  // An empty function ends the watching. The lambda refers to the local seen, so it must not
  // outlive the test, and the next flip must go unrecorded.
  hu::ddraw::WatchFlips({});
  EXPECT_EQ(overlay->Flip(nullptr, 0), DD_OK);

  // Just one flip was watched, and it gave two calls: false with the mark, then true with the
  // other buffer's 0.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, uint16_t>>{{false, 0x1234}, {true, 0}}));
  overlay->Release();
  primary->Release();
}

}  // namespace
