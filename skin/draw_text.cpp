#include "draw_text.h"

#include "skin_font.h"
#include "skin_host.h"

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

void DrawTextInRectEx(CDC* dc, LPCWSTR text, int left, int top, int right, int bottom, CFont* font, COLORREF color,
                      BOOL bRight) {
  const UINT leftFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | (SkinHost().Form().bEllipsis ? DT_END_ELLIPSIS : 0);
  DrawTextInFormat(dc, text, left, top, right, bottom, font, color,
                   bRight ? DT_RIGHT | DT_VCENTER | DT_SINGLELINE : leftFormat);
}
