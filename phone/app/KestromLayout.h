// Where the main window draws: the dial pad's pictures and its changing texts; and what all the
// phone's screens share: their image's size, the menu bar's place, the white of their texts.
#pragma once

#include <windows.h>

namespace kestrom {

// The whole of a phone screen's image.
inline constexpr RECT kScreenRect{0, 0, 800, 480};
// The number line is as tall as its 40-pixel font, centred on the status line it replaces.
inline constexpr RECT kNumberRect{40, 102, 540, 148};
inline constexpr RECT kStatusRect{200, 110, 380, 140};
inline constexpr RECT kCallClockRect{310, 0, 490, 60};
inline constexpr POINT kDialBgAt{38, 75};
inline constexpr POINT kLabelAt{72, 89};
inline constexpr POINT kMenubarAt{0, 399};
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace kestrom
