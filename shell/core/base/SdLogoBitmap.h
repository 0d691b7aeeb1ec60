// The user's boot logo from the SD card, \SDMMC\logo.bmp: a Windows bitmap file of 400 x 250
// pixels with rows from the bottom, at 8 (palette), 16, 24 or 32 bits per pixel.
//
// The file comes from outside: every size, offset, count and format field is checked against
// the file before a pixel is read, and anything else is refused whole.
#pragma once

#include <windows.h>

// Converts the file's picture to RGB 5-6-5 rows from the top (250 rows of 400 little-endian
// pixels, BOOT_LOGO_ROW_BYTES each) into pRows. FALSE, with pRows untouched, when the file is
// not such a bitmap or is cut short.
BOOL DecodeSdLogo(const BYTE* pFile, DWORD size, BYTE* pRows);
