// The menu bar that the main window, the call history, the settings and the phone book share: the
// bt buttons of bt.xml with the images the main window loaded (g_ahMenuBmp). Each screen shows its
// own entry down and takes no touch on it.
#pragma once

#include "afxwin.h"
#include "skin_button.h"

int BtMenuButtonCount();
SkinButton& BtMenuButtonAt(int i);
// The entry's image at its place in the screen's image.
void DrawBtMenuButton(CDC& imageDc, int i, BOOL bDown);
// Every entry in list order: the screen's own one and the pressed ones down, the others up.
void DrawBtMenuButtons(CDC& imageDc, const char* ownEntry);
// The first entry but the screen's own that holds the point and is not pressed; -1 for none.
int HitBtMenuButton(CPoint pt, const char* ownEntry);
SkinButton* FirstPressedBtMenuButton();
