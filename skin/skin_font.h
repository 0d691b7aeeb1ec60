// The program's text sizes and colours, set from the "font" element of the main skin file
// (the phone program sets its own in code). All stay 0, black and the default size, until set.
#pragma once

#include "win/types.h"

class TiXmlElement;

extern SHORT g_nTitleSize;
extern SHORT g_nButtonSize;
extern SHORT g_nNameTextSize;
extern SHORT g_nTimeTextSize;
extern SHORT g_nFreqTextSize;

extern COLORREF g_clrTitleText;
extern COLORREF g_clrButtonUpText;
extern COLORREF g_clrButtonDnText;
extern COLORREF g_clrNormalText;
extern COLORREF g_clrTimeText;

// "font" holds "FontSize" (elements with "size") and "FontColor" (elements with "R", "G", "B",
// each taken modulo 256). Sets each value whose element is present; the others keep theirs.
void ParseSkinFont(const TiXmlElement* font);
