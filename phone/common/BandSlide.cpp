/*
 * Slides a screen's centre band in from the right. CSavedBand copies the band out of the image
 * first, the wallpaper then covers it there, and the copy moves across the window in steps before
 * it goes back into both. The calling thread sleeps between the steps, so it handles no messages
 * until the slide ends.
 */
#include "BandSlide.h"

#include <Unziplib.h>

namespace {

constexpr DWORD kSlideStepMs = 10;
constexpr int kWidth = CSavedBand::kBand.right - CSavedBand::kBand.left;
constexpr int kHeight = CSavedBand::kBand.bottom - CSavedBand::kBand.top;

// The band of the current wallpaper into the image.
void PutWallpaperBand(CDC& imageDc) {
  // Without a wallpaper the image keeps its own band, and the slide runs over that.
  HBITMAP wallpaper = SHRELoadBgBmp();
  if (!wallpaper) return;
  CDC paper;
  paper.CreateCompatibleDC(&imageDc);
  HGDIOBJ oldPaper = ::SelectObject(paper.GetSafeHdc(), wallpaper);
  imageDc.BitBlt(CSavedBand::kBand.left, CSavedBand::kBand.top, kWidth, kHeight, &paper, CSavedBand::kBand.left,
                 CSavedBand::kBand.top, SRCCOPY);
  ::SelectObject(paper.GetSafeHdc(), oldPaper);
  paper.DeleteDC();
  DeleteObject(wallpaper);
}

}  // namespace

CSavedBand::CSavedBand(CDC& imageDc) {
  m_dc.CreateCompatibleDC(&imageDc);
  m_bitmap.CreateCompatibleBitmap(&imageDc, kWidth, kHeight);
  m_pOld = m_dc.SelectObject(&m_bitmap);
  m_dc.BitBlt(0, 0, kWidth, kHeight, &imageDc, kBand.left, kBand.top, SRCCOPY);
}

CSavedBand::~CSavedBand() {
  // GDI does not delete a bitmap that a DC still holds, so the old one goes back first.
  m_dc.SelectObject(m_pOld);
  m_dc.DeleteDC();
  m_bitmap.DeleteObject();
}

void CSavedBand::Show(CDC& windowDc, int x, int columns) {
  windowDc.BitBlt(x, kBand.top, columns, kHeight, &m_dc, 0, 0, SRCCOPY);
}

void CSavedBand::PutBack(CDC& imageDc, CDC& windowDc) {
  imageDc.BitBlt(kBand.left, kBand.top, kWidth, kHeight, &m_dc, 0, 0, SRCCOPY);
  Show(windowDc, kBand.left, kWidth);
}

void SlideCentreBandIn(CDC& windowDc, CDC& imageDc) {
  CSavedBand saved(imageDc);
  PutWallpaperBand(imageDc);
  windowDc.BitBlt(0, 0, 800, 480, &imageDc, 0, 0, SRCCOPY);
  // The width runs 0, 60 and so on to 720, then 740 to 800: 17 steps, about 170 ms, the last one
  // exactly the full width. At x = 60 the band's left 60 columns stand at 740.
  for (int x = 0; x <= kWidth; x += x < 720 ? 60 : 20) {
    saved.Show(windowDc, kWidth - x, x);
    Sleep(kSlideStepMs);
  }
  saved.PutBack(imageDc, windowDc);
}

void PaintSlidingIn(CWnd& screen, CDC& imageDc, BOOL& bSlidePending) {
  // Needed in both cases: CPaintDC validates the window, and without that WM_PAINT would keep
  // coming.
  CPaintDC dc(&screen);
  if (bSlidePending) {
    SlideCentreBandIn(dc, imageDc);
    bSlidePending = FALSE;
  } else {
    dc.BitBlt(0, 0, 800, 480, &imageDc, 0, 0, SRCCOPY);
  }
}
