// Texts drawn into a screen's image in the skin's colours, on a transparent background.
#pragma once

#include <afxwin.h>

// At (x, y) in g_clrNormalText.
void DrawTextAt(CDC* dc, LPCWSTR text, int x, int y, CFont* font);
// As DrawTextAt at (left, top); the rest of the rectangle is not used.
void DrawTextAtEx(CDC* dc, LPCWSTR text, int left, int top, int right, int bottom, CFont* font);
// Centred on one line in the rectangle.
void DrawTextInRect(CDC* dc, LPCWSTR text, int left, int top, int right, int bottom, CFont* font, COLORREF color);
// As DrawTextInRect, whole where it can be: a text too wide for the rectangle in the font is drawn
// smaller, down to capitals still read at a glance, then narrower, down to 60 per cent of its
// width; past that it is cut as DrawTextInRect cuts it.
void DrawTextFitted(CDC* dc, LPCWSTR text, const RECT& r, CFont* font, COLORREF color);
// On one line, vertically centred: right-aligned when bRight, else left-aligned, where a text too
// long for the rectangle ends in "..." or is cut at the edge, as the program's form says.
void DrawTextInRectEx(CDC* dc, LPCWSTR text, int left, int top, int right, int bottom, CFont* font, COLORREF color,
                      BOOL bRight);
