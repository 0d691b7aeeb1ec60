/*
 * Gives both settings their storage and the values that hold until config.ini is read.
 */
#include "program_settings.h"

BYTE g_nWallpaper = 0;
int g_nLanguage = 1;
