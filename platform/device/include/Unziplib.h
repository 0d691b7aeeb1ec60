// The device's wallpaper library (Unziplib.dll): the 18 wallpapers of the device image,
// \ResidentFlash2\app\skin\skin0.bmp .. skin17.bmp.
#pragma once

#include <windows.h>

constexpr UINT kWallpaperCount = 18;

// A new bitmap of wallpaper index (0..17), owned by the caller; NULL when there is none.
HBITMAP UnZipFile(UINT index);
// A new bitmap of the wallpaper that config.ini names now ([setting] mainbmpindex, 0 when
// missing), owned by the caller; NULL when there is none.
HBITMAP SHRELoadBgBmp();
