// The shell's configuration state, filled once at start-up from config.ini and the program's
// own path. Each setting is written back by the screen that changes it, at the moment it changes.
#pragma once

#include <windows.h>
#include "libs/ini/program_settings.h"

#define CONFIG_INI_PATH "ResidentFlash\\config\\config.ini"
#define MAIN_INDEX_COUNT 19

extern WCHAR g_szAppDir[260];                // the program's folder, with its trailing backslash
extern int g_nLogoIndex;                     // boot logo in use: 100 the default, 101 the SD card's
extern char g_szNaviPath[256];               // the navigation program's path
extern int g_anMainIndex[MAIN_INDEX_COUNT];  // icon number (1..19) at each launcher position
extern HBITMAP g_hWallpaper;                 // the current wallpaper; screens load their own copies
// g_nWallpaper and g_nLanguage, which the phone program reads too: program_settings.h.

// [setting] logo, [navigation] softpath, [MainIndex] index and [setting] mainbmpindex.
void ReadConfigIni();
// [language] lan.
void ReadLanguage();
// The launcher order from "{n1,...,n19}"; anything else, a number outside 1..19 or longer than
// two characters, or an icon named twice, gives the default order 1..19.
void ParseMainIndex(const char* text);
// Writes g_anMainIndex to [MainIndex] index in the same form.
void SaveMainIndex();
