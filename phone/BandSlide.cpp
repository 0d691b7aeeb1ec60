/*
 * Slides the band in by saving a copy of it, putting the wallpaper in its place in the image,
 * showing that frame, and then copying ever wider left parts of the saved band to the window's
 * right edge.
 */
#include "BandSlide.h"

#include "Unziplib.h"

namespace {

constexpr RECT kSlideBand{0, 75, 800, 394};
constexpr DWORD kSlideStepMs = 10;

}  // namespace

void SlideCentreBandIn(CDC& windowDc, CDC& imageDc) {
  const int width = kSlideBand.right - kSlideBand.left;
  const int height = kSlideBand.bottom - kSlideBand.top;
  CDC saved;
  saved.CreateCompatibleDC(&imageDc);
  CBitmap band;
  band.CreateCompatibleBitmap(&imageDc, width, height);
  CBitmap* oldBand = saved.SelectObject(&band);
  saved.BitBlt(0, 0, width, height, &imageDc, kSlideBand.left, kSlideBand.top, SRCCOPY);
  if (HBITMAP wallpaper = SHRELoadBgBmp()) {
    CDC paper;
    paper.CreateCompatibleDC(&imageDc);
    HGDIOBJ oldPaper = ::SelectObject(paper.GetSafeHdc(), wallpaper);
    imageDc.BitBlt(kSlideBand.left, kSlideBand.top, width, height, &paper, kSlideBand.left, kSlideBand.top, SRCCOPY);
    ::SelectObject(paper.GetSafeHdc(), oldPaper);
    paper.DeleteDC();
    DeleteObject(wallpaper);
  }
  windowDc.BitBlt(0, 0, 800, 480, &imageDc, 0, 0, SRCCOPY);
  // The widths run 0, 60 and so on to 720, then 740, 760, 780 and 800, so the last step covers the
  // full width exactly.
  for (int x = 0; x <= width; x += x < 720 ? 60 : 20) {
    windowDc.BitBlt(width - x, kSlideBand.top, x, height, &saved, 0, 0, SRCCOPY);
    Sleep(kSlideStepMs);
  }
  imageDc.BitBlt(kSlideBand.left, kSlideBand.top, width, height, &saved, 0, 0, SRCCOPY);
  windowDc.BitBlt(kSlideBand.left, kSlideBand.top, width, height, &saved, 0, 0, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  saved.SelectObject(oldBand);
  saved.DeleteDC();
  band.DeleteObject();
}
