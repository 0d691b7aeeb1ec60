/*
 * Holds the wallpaper index; 0, its initial value, selects skin0.bmp.
 */
#include "shell_config.h"

BYTE g_nWallpaper = 0;
