/*
 * Takes a copy of the band, puts the wallpaper in its place and shows that picture whole. The copy
 * is then drawn at the right edge in growing widths, and at the end it goes back into both the
 * memory image and the window. The calling thread is blocked throughout.
 */
#include "SlideIn.h"

#include <Unziplib.h>
#include <common.h>

#include <algorithm>

namespace {

constexpr int kFastStep = 60;
constexpr int kSlowStep = 20;
constexpr int kSlowFrom = 720;

}  // namespace

void SlideIn(CCeBasicDlg& screen, CDC& paint, const SlideInBand& slide) {
  const RECT& band = slide.band;
  const int width = band.right - band.left;
  const int height = band.bottom - band.top;
  RECT client;
  screen.GetClientRect(&client);

  CDC held;
  CBitmap heldBitmap;
  held.CreateCompatibleDC(&screen.MemDC());
  heldBitmap.CreateCompatibleBitmap(&screen.MemDC(), width, height);
  held.SelectObject(&heldBitmap);
  held.BitBlt(0, 0, width, height, &screen.MemDC(), band.left, band.top, SRCCOPY);

  // The wallpaper as it is now: a change since the screen was built shows under the slide too.
  if (HBITMAP wallpaper = SHRELoadBgBmp()) {
    EraseBgnd(&screen.MemDC(), &screen, CRect(band), wallpaper);
    DeleteObject(wallpaper);
  }
  paint.BitBlt(0, 0, client.right, client.bottom, &screen.MemDC(), 0, 0, SRCCOPY);

  // For the radio x runs 0, 60 and so on to 720, then 740, 760 and 780: 16 widths with 5 ms after
  // each.
  for (int x = 0; x <= slide.lastWidth; x += x >= kSlowFrom ? kSlowStep : kFastStep) {
    // The band's left part leads, so the band moves in as a whole instead of being uncovered.
    paint.BitBlt(client.right - x, band.top, std::min(x, width), height, &held, 0, 0, SRCCOPY);
    Sleep(slide.stepMs);
  }

  screen.MemDC().BitBlt(band.left, band.top, width, height, &held, 0, 0, SRCCOPY);
  paint.BitBlt(band.left, band.top, width, height, &held, 0, 0, SRCCOPY);
}
