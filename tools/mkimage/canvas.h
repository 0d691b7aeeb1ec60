// A 32-bit picture drawn with the platform's GDI: a DIB section selected into a memory DC.
#pragma once

#include <windows.h>

#include <string>

class Canvas {
public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return m_hdc; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Pixel at (x, y), top row first, as 0x00RRGGBB.
  DWORD Pixel(int x, int y) const { return m_bits[y * m_width + x] & 0xFFFFFF; }

  void Fill(const RECT& r, COLORREF color);
  void VerticalGradient(const RECT& r, COLORREF top, COLORREF bottom);
  void DiagonalGradient(COLORREF from, COLORREF to);
  void Frame(const RECT& r, int thickness, COLORREF color);
  // A rectangle with corners of the given radius, the corners showing `outside` (CLR_INVALID:
  // left as they are).
  void RoundedGradient(const RECT& r, int radius, COLORREF top, COLORREF bottom, COLORREF outside);
  void Disc(int cx, int cy, int radius, COLORREF color);
  void Line(POINT from, POINT to, int thickness, COLORREF color);
  // A solid arrow head with its tip at `tip`, pointing right (or left), `size` pixels long.
  void ArrowHead(POINT tip, int size, bool right, COLORREF color);
  // Every pixel of exactly `color` becomes black, which the device's drawing library lets
  // through: what was drawn on it then shows over whatever lies under the picture.
  void KeyOut(COLORREF color);
  // The largest height up to `height` at which the line fits `width` with a small margin.
  int FittingHeight(int width, const std::u16string& text, int height);
  // One character filling r: its capitals nine tenths of r's height, narrowed where it would pass
  // r's width (a digit in a narrow cell).
  void Character(const RECT& r, const std::u16string& label, COLORREF color);
  // One line of text centred in r; the height in pixels, made smaller when the line is too wide.
  void Text(const RECT& r, const std::u16string& text, int height, COLORREF color,
            UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE);

private:
  int m_width;
  int m_height;
  HDC m_hdc = nullptr;
  HBITMAP m_hbm = nullptr;
  HGDIOBJ m_hOld = nullptr;
  DWORD* m_bits = nullptr;
};

COLORREF Mix(COLORREF a, COLORREF b, int numerator, int denominator);
