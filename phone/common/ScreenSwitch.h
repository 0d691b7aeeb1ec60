// How the phone's screens change places: a screen asks the main window for another one with
// WM_BT_SWITCH_SCREEN, and a home key tells every window that none is current any more.
#pragma once

// The main window's own screen switch: wParam the sub-screen (KESTROM_SCREEN_*).
#define WM_BT_SWITCH_SCREEN 0x4700
// Sent to every top-level window by a screen's home key: no sub-screen is current.
#define WM_BT_BACKTOMAIN 0x5504

// The sub-screens, and the one opened last.
#define KESTROM_SCREEN_NONE 0
#define KESTROM_SCREEN_PHONEBOOK 1
#define KESTROM_SCREEN_MUSIC 2
#define KESTROM_SCREEN_SETTINGS 3
#define KESTROM_SCREEN_HISTORY 6
