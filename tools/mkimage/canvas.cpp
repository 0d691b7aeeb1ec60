#include "canvas.h"

#include "unit_language.h"

#include <algorithm>

COLORREF Mix(COLORREF a, COLORREF b, int n, int d) {
  auto ch = [&](int shift) {
    const int x = (a >> shift) & 0xFF;
    const int y = (b >> shift) & 0xFF;
    return static_cast<DWORD>(x + (y - x) * n / std::max(d, 1)) << shift;
  };
  return ch(0) | ch(8) | ch(16);
}

Canvas::Canvas(int width, int height) : m_width(width), m_height(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_hdc = CreateCompatibleDC(nullptr);
  m_hbm = CreateDIBSection(m_hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_bits = static_cast<DWORD*>(bits);
  m_hOld = SelectObject(m_hdc, m_hbm);
  SetBkMode(m_hdc, TRANSPARENT);
}

Canvas::~Canvas() {
  SelectObject(m_hdc, m_hOld);
  DeleteObject(m_hbm);
  DeleteDC(m_hdc);
}

void Canvas::Fill(const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(m_hdc, &r, brush);
  DeleteObject(brush);
}

void Canvas::VerticalGradient(const RECT& r, COLORREF top, COLORREF bottom) {
  const int rows = r.bottom - r.top;
  for (int y = 0; y < rows; ++y) {
    Fill(RECT{r.left, r.top + y, r.right, r.top + y + 1}, Mix(top, bottom, y, rows - 1));
  }
}

void Canvas::DiagonalGradient(COLORREF from, COLORREF to) {
  // Bands of four rows keep the number of fills small; the step is finer than the colours.
  const int span = m_width + m_height;
  for (int y = 0; y < m_height; y += 4) {
    for (int x = 0; x < m_width; x += 8) { Fill(RECT{x, y, x + 8, y + 4}, Mix(from, to, x + y, span)); }
  }
}

void Canvas::Frame(const RECT& r, int t, COLORREF color) {
  Fill(RECT{r.left, r.top, r.right, r.top + t}, color);
  Fill(RECT{r.left, r.bottom - t, r.right, r.bottom}, color);
  Fill(RECT{r.left, r.top, r.left + t, r.bottom}, color);
  Fill(RECT{r.right - t, r.top, r.right, r.bottom}, color);
}

void Canvas::Disc(int cx, int cy, int radius, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(m_hdc, brush);
  HGDIOBJ oldPen = SelectObject(m_hdc, pen);
  Ellipse(m_hdc, cx - radius, cy - radius, cx + radius, cy + radius);
  SelectObject(m_hdc, oldBrush);
  SelectObject(m_hdc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void Canvas::Line(POINT from, POINT to, int thickness, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, thickness, color);
  HGDIOBJ old = SelectObject(m_hdc, pen);
  MoveToEx(m_hdc, from.x, from.y, nullptr);
  LineTo(m_hdc, to.x, to.y);
  SelectObject(m_hdc, old);
  DeleteObject(pen);
}

void Canvas::ArrowHead(POINT tip, int size, bool right, COLORREF color) {
  for (int k = 0; k < size; ++k) {
    const int x = right ? tip.x - k : tip.x + k;
    Fill(RECT{x, tip.y - k, x + 1, tip.y + k + 1}, color);
  }
}

void Canvas::RoundedGradient(const RECT& r, int radius, COLORREF top, COLORREF bottom, COLORREF outside) {
  const int h = r.bottom - r.top;
  radius = std::min({radius, h / 2, static_cast<int>(r.right - r.left) / 2});
  if (outside != CLR_INVALID) Fill(r, outside);
  for (int y = 0; y < h; ++y) {
    // Horizontal inset of this row inside the rounded corners.
    int inset = 0;
    const int dy = y < radius ? radius - y : (y >= h - radius ? y - (h - radius - 1) : 0);
    if (dy > 0) {
      int dx = radius;
      while (dx > 0 && dx * dx + dy * dy > radius * radius) --dx;
      inset = radius - dx;
    }
    Fill(RECT{r.left + inset, r.top + y, r.right - inset, r.top + y + 1}, Mix(top, bottom, y, h - 1));
  }
}

void Canvas::KeyOut(COLORREF color) {
  const DWORD key = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  for (int i = 0; i < m_width * m_height; ++i)
    if ((m_bits[i] & 0xFFFFFF) == key) m_bits[i] = 0;
}

namespace {

// The label face's capitals are 0.73 of its height: 17 pixels give capitals of 12.
constexpr int kCapitalShare = 73;  // in hundredths
constexpr int kSmallestLabel = 17;
constexpr int kLabelMargin = 8;

HFONT LabelFont(int height, int width = 0) {
  return CreateFontW(-height, width, 0, 0, FW_SEMIBOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, u"Tahoma");
}

// A character narrowed to fit its cell keeps at least this share of its width, in hundredths.
constexpr int kNarrowestShare = 75;

SIZE Extent(HDC dc, HFONT font, const std::u16string& text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  return extent;
}

int AverageWidth(HDC dc, HFONT font) {
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  return metrics.tmAveCharWidth;
}

// A margin that keeps a label clear of its key's sides, less in a picture of a single narrow glyph.
int LabelRoom(int width) { return width - std::min(kLabelMargin * 2, width / 4); }

// The label font of that height, narrowed (down to kNarrowestShare of its width) where a text
// `widest` pixels wide would pass `room`.
HFONT NarrowedFont(HDC dc, int height, int widest, int room) {
  HFONT font = LabelFont(height);
  if (widest <= room) return font;
  const int width = std::max(1, AverageWidth(dc, font) * std::max(room, widest * kNarrowestShare / 100) / widest);
  DeleteObject(font);
  return LabelFont(height, width);
}

}  // namespace

int Canvas::FittingHeight(int width, const std::u16string& label, int height) {
  const std::u16string& text = InUnitLanguage(label);
  // Never smaller than capitals read at a glance.
  const int room = LabelRoom(width);
  for (height = std::max(height, kSmallestLabel);; height -= 1) {
    HFONT font = LabelFont(height);
    const int extent = Extent(m_hdc, font, text).cx;
    DeleteObject(font);
    if (extent <= room || height <= kSmallestLabel) return height;
  }
}

void Canvas::Character(const RECT& r, const std::u16string& label, COLORREF color) {
  const std::u16string& text = InUnitLanguage(label);
  if (text.empty()) return;
  const int cellWidth = r.right - r.left;
  const int cellHeight = r.bottom - r.top;
  // Clear of its neighbours and of the cell's sides by the margin a key's label keeps.
  const int room = cellWidth - 2 * std::max(1, cellWidth / 8);
  int height = cellHeight * 9 * 100 / (10 * kCapitalShare);
  // Every digit is as wide as a 0: one width for all of them, so that a value's digits match.
  HFONT font = LabelFont(height);
  int natural = std::max(Extent(m_hdc, font, u"0").cx, Extent(m_hdc, font, text).cx);
  if (natural * kNarrowestShare > room * 100) {
    // Narrowed as far as it may be and still too wide: smaller, until it fits.
    height = height * room * 100 / (natural * kNarrowestShare);
    DeleteObject(font);
    font = LabelFont(height);
    natural = std::max(Extent(m_hdc, font, u"0").cx, Extent(m_hdc, font, text).cx);
  }
  DeleteObject(font);
  font = NarrowedFont(m_hdc, height, natural, room);
  HGDIOBJ old = SelectObject(m_hdc, font);
  SetTextColor(m_hdc, color);
  RECT box = r;
  DrawTextW(m_hdc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(m_hdc, old);
  DeleteObject(font);
}

void Canvas::Text(const RECT& r, const std::u16string& label, int height, COLORREF color, UINT format) {
  const std::u16string& text = InUnitLanguage(label);
  if (text.empty()) return;
  // A label too wide for its key at the smallest readable size is narrowed to fit.
  const int width = r.right - r.left;
  const int fitting = FittingHeight(width, label, height);
  HFONT natural = LabelFont(fitting);
  const int extent = Extent(m_hdc, natural, text).cx;
  DeleteObject(natural);
  HFONT font = NarrowedFont(m_hdc, fitting, extent, LabelRoom(width));
  HGDIOBJ old = SelectObject(m_hdc, font);
  SetTextColor(m_hdc, color);
  RECT box = r;
  DrawTextW(m_hdc, text.c_str(), static_cast<int>(text.size()), &box, format);
  SelectObject(m_hdc, old);
  DeleteObject(font);
}
