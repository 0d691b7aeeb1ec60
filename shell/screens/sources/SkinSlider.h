// A horizontal slider drawn from three skin pictures (track, fill, thumb) in a screen's
// off-screen image. It is no window: its owner places it, passes it the touches, reads its
// position and asks it to redraw. The position runs from 0 to a maximum; the thumb's place
// follows from it.
#pragma once

#include <afxwin.h>

#define SLIDER_PRESS 0
#define SLIDER_RELEASE 1
#define SLIDER_MOVE 2

class CSkinSlider {
public:
  // Every member set (position 0, maximum 500, not pressed) and the thumb placed at position 0;
  // the pictures stay the owner's.
  CSkinSlider* Init(int trackL, int trackT, int trackR, int trackB, int thumbL, int thumbT, int thumbR, int thumbB,
                    HBITMAP hThumb, HBITMAP hFill, HBITMAP hTrack);
  // A maximum below the position takes the position down to it, so that the next move starts
  // from a place the slider can show.
  BOOL SetMax(int max);
  void OffsetPos(int delta);
  void SetPos(int pos) { OffsetPos(pos - m_nPos); }
  // event: SLIDER_PRESS, SLIDER_RELEASE or SLIDER_MOVE; TRUE when the thumb may have moved.
  BOOL OnMouse(int event, int x, int y);
  BOOL IsPressed() const { return m_bPressed; }
  int GetPos() const { return m_nPos; }
  const RECT& Thumb() const { return m_rcThumb; }
  // Redraws the track area into pMem over pBg (an image of the screen placed at bgX, bgY) and
  // copies it to pWnd, when there is one.
  void Draw(CDC* pWnd, CDC* pMem, CDC* pBg, int bgX, int bgY) const;

private:
  int Travel() const;
  // The positions that dx pixels of finger stand for.
  int PositionsOf(int dx) const;
  void PlaceThumb();

  RECT m_rcTrack{};
  RECT m_rcThumb{};
  int m_nPos = 0;
  int m_nMax = 0;
  HBITMAP m_hTrackBmp = nullptr;
  HBITMAP m_hThumbBmp = nullptr;
  HBITMAP m_hFillBmp = nullptr;
  int m_nLastX = 0;
  BYTE m_bPressed = FALSE;
};
