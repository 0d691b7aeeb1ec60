// The main window's command ids: the launcher's icons and page buttons. The skin file pairs them
// with icons; the keys they send are HomeLauncher.cpp's (kLauncherKeys), named in McuFrame.h.
#pragma once

#define ID_MENU_FIRST 10000      // 10000..10015 send the keys of kLauncherKeys, in order
#define ID_MENU_WALLPAPER 10013  // builds the wallpaper skin before its key: the MCU's answer opens that screen
#define ID_MENU_LAST_KEYED 10015
#define ID_MENU_LOGO 10016         // the boot-logo screen; no key
#define ID_MENU_TILO 10017         // the tile game's key
#define ID_MENU_SYSTEM_INFO 10018  // the system information's key
#define ID_PAGE1 10019             // 10019..10021 show pages 0..2
#define ID_PAGE2 10020
#define ID_PAGE3 10021
