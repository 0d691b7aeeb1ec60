// The 18 wallpapers' colours, read from data/art/wallpapers.txt.
#pragma once

#include "win/types.h"

#include <string>

struct Wallpaper {
  COLORREF from;
  COLORREF to;
  COLORREF glow;
};

constexpr int kWallpaperCount = 18;

// Reads the table; false (with a message) when it does not hold exactly 18 lines of colours.
bool LoadWallpapers(const std::string& hostPath);
// Index 0..17 of the loaded table.
const Wallpaper& WallpaperAt(int index);
