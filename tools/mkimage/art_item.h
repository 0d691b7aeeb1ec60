// One picture of the device image: where it goes and what the skin data says it shows.
#pragma once

#include <string>

#include "win/types.h"

struct ArtItem {
  enum class Look { Plain, Up, Down, Selected };

  std::string devicePath;  // "\ResidentFlash2\app\UI800480\radio\scan_up.bmp"
  std::string kind;        // see data/README.md
  int width = 0;
  int height = 0;
  std::u16string label;
  COLORREF background = 0;
  Look look = Look::Plain;
  // A screen picture's title between these x (the rest of its strip is the screen's own texts').
  int labelLeft = 310;
  int labelRight = 555;
};
