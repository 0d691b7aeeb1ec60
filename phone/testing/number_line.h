// The main window's number line as the tests look at it: a text drawn the way the line draws it,
// and whether a picture of the screen shows it.
#pragma once

#include <windows.h>
#include "hu/screen.h"
#include "phone/app/KestromLayout.h"

namespace kestrom::testing {

// The text alone on black, in the number line's font, colour and place.
inline hu::Surface NumberLineAlone(LPCWSTR text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 800, 480);
  HGDIOBJ old = SelectObject(dc, bitmap);
  LOGFONTW logFont{};
  logFont.lfHeight = 40;
  logFont.lfWeight = 600;
  lstrcpyW(logFont.lfFaceName, u"Arial");
  HFONT font = CreateFontIndirectW(&logFont);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kWhite);
  RECT line = kNumberRect;
  DrawTextW(dc, text, -1, &line, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, old);
  DeleteDC(dc);
  hu::Surface surface = hu::gdi::BitmapSurface(bitmap);
  DeleteObject(bitmap);
  return surface;
}

// Every white pixel of the text drawn alone is white on the screen: the pad behind the line is
// the same whatever it shows, only the text's own pixels tell.
inline bool ShowsNumberLine(const hu::Surface& screen, LPCWSTR text) {
  const hu::Surface alone = NumberLineAlone(text);
  int white = 0;
  for (int y = kNumberRect.top; y < kNumberRect.bottom && y < screen.height; ++y)
    for (int x = kNumberRect.left; x < kNumberRect.right && x < screen.width; ++x) {
      if ((alone.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) continue;
      ++white;
      if ((screen.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) return false;
    }
  return white > 0;
}

}  // namespace kestrom::testing
