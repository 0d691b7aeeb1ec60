// The settings both programs read from config.ini as they start, and the skin code reads after.
#pragma once

#include "win/types.h"

// Wallpaper index 0..17, [setting] mainbmpindex; one byte wide, so a stored value is taken modulo 256.
extern BYTE g_nWallpaper;
// [language] lan: 0 English, anything else Chinese; 1 until read.
extern int g_nLanguage;
