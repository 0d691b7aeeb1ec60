// The menu bar that the main window, the call history, the settings and the phone book share: the
// bt buttons of bt.xml with the images the main window loaded (g_ahMenuBmp). Each screen shows its
// own entry down and takes no touch on it.
#pragma once

#include <afxwin.h>
#include "BtSkin.h"
#include "skin/CeBasicDlg.h"
#include "skin/skin_button.h"

// The entries' commands, as bt.xml gives them to its bt buttons.
#define IDC_BT_MENU_DIAL 12001
#define IDC_BT_MENU_HISTORY 12002
#define IDC_BT_MENU_MUSIC 12003
#define IDC_BT_MENU_SETTING 12004
#define IDC_BT_MENU_PHONEBOOK 12014
// The sub-screen an entry's command opens (KESTROM_SCREEN_*); none for the dial pad's.
BYTE ScreenOfMenuCommand(UINT nID);

// Each entry's up and down image in list order, and the bar itself; loaded by the main window.
extern HBITMAP g_ahMenuBmp[BT_MENU_MAX_BUTTONS][2];
extern HBITMAP g_hMenubarBmp;

int BtMenuButtonCount();
SkinButton& BtMenuButtonAt(int i);
// The entry's image at its place in the screen's image.
void DrawBtMenuButton(CDC& imageDc, int i, BOOL bDown);
// Ends a screen's fixed picture: the bar drawn into the screen's image, the image kept as the
// screen's clean picture, then the entries over it (the screen's own one down) and the title bar.
void PaintBtMenuBar(CCeBasicDlg& screen, CDC& clean, const char* ownEntry);
// The entry again at its place, erased first from the screen's clean picture: down while it is
// pressed and its press is not yet pending.
void RedrawBtMenuButton(CCeBasicDlg& screen, CDC& clean, int i, BOOL bPressPending);
// A touch on the entry: down for 50 ms, then up with the press pending, on the window each time.
void PressBtMenuButton(CCeBasicDlg& screen, CDC& clean, int i, BOOL& bPressPending);
// Every entry in list order: the screen's own one and the pressed ones down, the others up.
void DrawBtMenuButtons(CDC& imageDc, const char* ownEntry);
// The first entry but the screen's own that holds the point and is not pressed; -1 for none.
int HitBtMenuButton(CPoint pt, const char* ownEntry);
SkinButton* FirstPressedBtMenuButton();
