// One picture of the device image: where it goes and what the skin data says it shows.
#pragma once

#include "win/types.h"

#include <optional>
#include <string>
#include <vector>

struct ArtItem {
  enum class Look { Plain, Up, Down, Selected };

  // What a panel carries besides its kind's own look, in the picture's coordinates: its
  // section's buttons in their released look (the screens show a released button by putting the
  // panel back), captions, and sunken fields that the screens draw texts and digits into.
  struct Key {
    RECT rect;
    std::string kind;
    std::u16string label;
  };
  struct Label {
    RECT rect;
    int size;
    std::u16string text;
  };
  // A label of a key beside this one, and the width of that key.
  struct RowLabel {
    std::u16string text;
    int width;
  };

  std::string devicePath;  // "\ResidentFlash2\app\UI800480\radio\scan_up.bmp"
  std::string kind;        // see data/README.md
  int width = 0;
  int height = 0;
  std::u16string label;
  // A button's: the labels of the buttons of its list that have its size or stand in its row, its
  // own among them, so that keys of a size and a row of keys show their labels in one size.
  std::vector<RowLabel> rowLabels;
  COLORREF background = 0;
  Look look = Look::Plain;
  // A screen picture's title between these x (the rest of its strip is the screen's own texts').
  int labelLeft = 310;
  int labelRight = 555;
  std::vector<Key> keys;
  std::vector<Label> labels;
  std::vector<RECT> fields;
  // A panel drawn only here, the rest of the picture see-through (none: the whole picture).
  std::optional<RECT> frame;
};
