// What all the phone's screens share of where they draw: their image's size, the menu bar's
// place, the white of their texts.
#pragma once

#include <windows.h>

namespace kestrom {

// The whole of a phone screen's image.
inline constexpr RECT kScreenRect{0, 0, 800, 480};
inline constexpr POINT kMenubarAt{0, 399};
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace kestrom
