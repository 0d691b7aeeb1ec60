// The launcher as the device's skin lays it out: its 19 icons' names in list order and their
// places, and the page buttons on the bottom bar.
#pragma once

#include "shell/core/home/HomeDlg.h"

namespace home_test {

// The icons' names in list order (the device image's order).
inline const char* const kIconNames[HOME_ICON_COUNT] = {
    "dvd", "ipod", "radio", "avin", "bt",  "settings", "wheel", "navipath", "btmusic", "sd",
    "eq",  "date", "touch", "wall", "gps", "usb",      "logo",  "tilo",     "sys"};

// Slot s at column s % 4 and row (s % 8) / 4 of page s / 8, page p's icons at x from 800 p.
inline RECT SlotRect(int slot) {
  const int page = slot / 8, place = slot % 8;
  const int left = 800 * page + 30 + 187 * (place % 4), top = place < 4 ? 24 : 207;
  return RECT{left, top, left + 150, top + 140};
}
inline RECT PageButtonRect(int page) { return RECT{300 + 90 * page, 418, 370 + 90 * page, 470}; }

}  // namespace home_test
