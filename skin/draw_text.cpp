#include "draw_text.h"

#include "skin_font.h"
#include "skin_host.h"

#include <algorithm>

namespace {

// Selects the font and the colour for one drawing and puts the old font back afterwards.
class TextPen {
public:
  TextPen(CDC* dc, CFont* font, COLORREF color) : m_dc(dc), m_pOldFont(dc->SelectObject(font)) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(color);
  }
  ~TextPen() { m_dc->SelectObject(m_pOldFont); }
  TextPen(const TextPen&) = delete;
  TextPen& operator=(const TextPen&) = delete;

private:
  CDC* m_dc;
  CFont* m_pOldFont;
};

void DrawTextInFormat(CDC* dc, LPCWSTR text, int left, int top, int right, int bottom, CFont* font, COLORREF color,
                      UINT format) {
  TextPen pen(dc, font, color);
  RECT rect{left, top, right, bottom};
  dc->DrawText(text, -1, &rect, format);
}

// The smallest characters' height whose capitals still read at a glance (12 pixels).
constexpr LONG kSmallestHeight = 17;
// A font made narrower to fit keeps at least this share of its width, in hundredths.
constexpr LONG kNarrowestShare = 60;

LONG TextWidth(CDC* dc, CFont* font, LPCWSTR text) {
  CFont* old = dc->SelectObject(font);
  const LONG width = dc->GetTextExtent(text, lstrlenW(text)).cx;
  dc->SelectObject(old);
  return width;
}

void ExtTextAt(CDC* dc, LPCWSTR text, int x, int y, CFont* font) {
  TextPen pen(dc, font, g_clrNormalText);
  dc->ExtTextOut(x, y, 0, nullptr, text, static_cast<UINT>(lstrlenW(text)), nullptr);
}

}  // namespace

void DrawTextAt(CDC* dc, LPCWSTR text, int x, int y, CFont* font) { ExtTextAt(dc, text, x, y, font); }

void DrawTextAtEx(CDC* dc, LPCWSTR text, int left, int top, int, int, CFont* font) {
  ExtTextAt(dc, text, left, top, font);
}

void DrawTextInRect(CDC* dc, LPCWSTR text, int left, int top, int right, int bottom, CFont* font, COLORREF color) {
  DrawTextInFormat(dc, text, left, top, right, bottom, font, color, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void DrawTextFitted(CDC* dc, LPCWSTR text, const RECT& r, CFont* font, COLORREF color) {
  // A pixel clear of each side, so that no letter touches the cell's edge.
  const LONG room = r.right - r.left - 2;
  LOGFONTW log{};
  if (TextWidth(dc, font, text) <= room || !GetObjectW(static_cast<HFONT>(*font), sizeof log, &log)) {
    DrawTextInRect(dc, text, r.left, r.top, r.right, r.bottom, font, color);
    return;
  }
  // Smaller by the characters' height, whether the font was asked for by its cell's.
  TEXTMETRICW metrics{};
  CFont* old = dc->SelectObject(font);
  GetTextMetricsW(dc->GetSafeHdc(), &metrics);
  dc->SelectObject(old);
  CFont fitted;
  for (LONG height = metrics.tmHeight - metrics.tmInternalLeading;; --height) {
    log.lfHeight = -height;
    fitted.DeleteObject();
    fitted.CreateFontIndirect(&log);
    if (height <= kSmallestHeight || TextWidth(dc, &fitted, text) <= room) break;
  }
  if (const LONG width = TextWidth(dc, &fitted, text); width > room) {
    old = dc->SelectObject(&fitted);
    GetTextMetricsW(dc->GetSafeHdc(), &metrics);
    dc->SelectObject(old);
    log.lfWidth = metrics.tmAveCharWidth * std::max(room, width * kNarrowestShare / 100) / width;
    fitted.DeleteObject();
    fitted.CreateFontIndirect(&log);
  }
  DrawTextInRect(dc, text, r.left, r.top, r.right, r.bottom, &fitted, color);
}

void DrawTextInRectEx(CDC* dc, LPCWSTR text, int left, int top, int right, int bottom, CFont* font, COLORREF color,
                      BOOL bRight) {
  const UINT leftFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | (SkinHost().Form().bEllipsis ? DT_END_ELLIPSIS : 0);
  DrawTextInFormat(dc, text, left, top, right, bottom, font, color,
                   bRight ? DT_RIGHT | DT_VCENTER | DT_SINGLELINE : leftFormat);
}
