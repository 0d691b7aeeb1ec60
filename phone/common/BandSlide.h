// The slide-ins of the phone's screens. Both set the centre band of the screen's image aside,
// draw over it, and put it back into the image and onto the window at the end.
#pragma once

#include <afxwin.h>

// The band (0, 75)-(800, 394) of a screen's image, set aside while a slide draws over it.
class CSavedBand {
public:
  static constexpr RECT kBand{0, 75, 800, 394};

  explicit CSavedBand(CDC& imageDc);
  ~CSavedBand();
  CSavedBand(const CSavedBand&) = delete;
  CSavedBand& operator=(const CSavedBand&) = delete;

  // The band's left `columns` columns onto the window, from x on.
  void Show(CDC& windowDc, int x, int columns);
  void PutBack(CDC& imageDc, CDC& windowDc);

private:
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_pOld = nullptr;
};

// The dial pad's and the sub-screens' slide: the centre band comes in from the right over the
// wallpaper, in widths growing by 60 pixels (by 20 from 720 on), 10 ms apart.
void SlideCentreBandIn(CDC& windowDc, CDC& imageDc);
// A sub-screen's paint (WM_PAINT): the slide once it is pending (after an activation), else the
// screen's image.
void PaintSlidingIn(CWnd& screen, CDC& imageDc, BOOL& bSlidePending);
