/*
 * Turns finger movement into a position, and the position into a thumb place and a picture. Init
 * must come first, as it resets the position and the maximum. OnMouse then converts pixels with
 * PositionsOf and passes the result to OffsetPos, which clamps it and has PlaceThumb move the
 * thumb. Draw changes no state, so the owner calls it after each change.
 */
#include "SkinSlider.h"

#include <common.h>

#include <algorithm>

namespace {

constexpr int kInitialMax = 500;
constexpr int kOpaque = 255;

}  // namespace

CSkinSlider* CSkinSlider::Init(int trackL, int trackT, int trackR, int trackB, int thumbL, int thumbT, int thumbR,
                               int thumbB, HBITMAP hThumb, HBITMAP hFill, HBITMAP hTrack) {
  m_rcTrack = RECT{trackL, trackT, trackR, trackB};
  m_rcThumb = RECT{thumbL, thumbT, thumbR, thumbB};
  m_nPos = 0;
  m_nMax = kInitialMax;
  m_hTrackBmp = hTrack;
  m_hThumbBmp = hThumb;
  m_hFillBmp = hFill;
  m_nLastX = 0;
  m_bPressed = FALSE;
  PlaceThumb();
  return this;
}

BOOL CSkinSlider::SetMax(int max) {
  m_nMax = max;
  if (m_nPos > m_nMax) {
    // A negative maximum still leaves the position at 0.
    m_nPos = std::max(m_nMax, 0);
    PlaceThumb();
  }
  return TRUE;
}

void CSkinSlider::OffsetPos(int delta) {
  // std::clamp needs a lower bound no higher than the upper, so a negative maximum must not reach
  // it.
  if (delta == 0 || m_nMax <= 0) return;
  m_nPos = std::clamp(m_nPos + delta, 0, m_nMax);
  PlaceThumb();
}

// A thumb as wide as the track or wider has no room to move: it stays at the track's left.
int CSkinSlider::Travel() const {
  return std::max(0, static_cast<int>((m_rcTrack.right - m_rcTrack.left) - (m_rcThumb.right - m_rcThumb.left)));
}

int CSkinSlider::PositionsOf(int dx) const {
  const int travel = Travel();
  if (travel == 0) return 0;
  // The cast drops the fraction: with a travel of 274 and a maximum of 140, 10 pixels give 5.1, so
  // 5.
  return static_cast<int>(static_cast<float>(dx) / static_cast<float>(travel) * static_cast<float>(m_nMax));
}

void CSkinSlider::PlaceThumb() {
  const LONG width = m_rcThumb.right - m_rcThumb.left;
  int offset = 0;
  // Without a positive maximum the thumb stays at the track's left, and nothing is divided by
  // zero.
  if (m_nMax > 0)
    offset = static_cast<int>(static_cast<float>(m_nPos) / static_cast<float>(m_nMax) * static_cast<float>(Travel()));
  m_rcThumb.left = m_rcTrack.left + offset;
  m_rcThumb.right = m_rcThumb.left + width;
}

BOOL CSkinSlider::OnMouse(int event, int x, int y) {
  const POINT pt{x, y};
  switch (event) {
    case SLIDER_RELEASE:
      m_bPressed = FALSE;
      m_nLastX = m_rcThumb.left;
      return FALSE;
    case SLIDER_MOVE:
      if (!m_bPressed) return FALSE;
      {
        const int delta = PositionsOf(x - m_nLastX);
        // The anchor follows the finger even when the move was too small to shift a position.
        m_nLastX = x;
        OffsetPos(delta);
      }
      return TRUE;
    case SLIDER_PRESS:
      m_bPressed = FALSE;
      if (!PtInRect(&m_rcTrack, pt)) return FALSE;
      m_bPressed = TRUE;
      m_nLastX = x;
      // A press on the thumb only sets the anchor; elsewhere the thumb's left edge jumps towards
      // the finger.
      if (!PtInRect(&m_rcThumb, pt)) OffsetPos(PositionsOf(x - m_rcThumb.left));
      return TRUE;
    default: return FALSE;
  }
}

void CSkinSlider::Draw(CDC* pWnd, CDC* pMem, CDC* pBg, int bgX, int bgY) const {
  const RECT& t = m_rcTrack;
  const int width = t.right - t.left;
  const int height = t.bottom - t.top;
  // The background goes first, or the thumb's previous picture would remain.
  pMem->BitBlt(t.left, t.top, width, height, pBg, t.left - bgX, t.top - bgY, SRCCOPY);
  if (m_hTrackBmp) DrawTransBmp(*pMem, nullptr, m_hTrackBmp, t.left, t.top, kOpaque);
  // The fill ends under the thumb's middle: a thumb from 335 to 354 gives 345.
  const int thumbCentre = m_rcThumb.right - (m_rcThumb.right - m_rcThumb.left) / 2;
  if (m_hFillBmp && thumbCentre > t.left)
    DrawTransBmp(*pMem, nullptr, m_hFillBmp, t.left, t.top, thumbCentre - t.left, height, kOpaque);
  if (m_hThumbBmp) DrawTransBmp(pMem->GetSafeHdc(), m_hThumbBmp, m_rcThumb.left, m_rcThumb.top);
  if (pWnd) pWnd->BitBlt(t.left, t.top, width, height, pMem, t.left, t.top, SRCCOPY);
}
