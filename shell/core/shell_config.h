// The shell's configuration state, filled once at start-up from config.ini.
#pragma once

#include "win/types.h"

// Wallpaper index 0..17; one byte wide, so a stored value is taken modulo 256.
extern BYTE g_nWallpaper;
