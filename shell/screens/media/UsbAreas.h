// The media browser's fixed places and timers, shared by its two source files.
#pragma once

#include <windows.h>

namespace usb {

inline constexpr int kRows = 6;
inline constexpr RECT kRowRects[kRows] = {{57, 80, 781, 126},  {57, 133, 781, 179}, {57, 185, 781, 231},
                                          {57, 237, 781, 283}, {57, 288, 781, 334}, {57, 340, 781, 386}};
inline constexpr RECT kListArea{35, 75, 759, 393};
inline constexpr RECT kMessageArea{170, 0, 300, 70};
inline constexpr RECT kElapsedArea{300, 0, 520, 70};
inline constexpr RECT kPositionArea{520, 0, 650, 70};
inline constexpr RECT kHeaderArea{0, 0, 300, 70};

inline constexpr UINT_PTR kIdleTimer = 1, kMessageTimer = 2;
inline constexpr UINT kIdleMs = 10000, kMessageMs = 2000;

// The main window's states (code 6) in which a playing song's page comes back by itself.
inline bool PageReturnsInState(int state) { return state == 2 || state == 8 || state == 9 || state == 20; }

}  // namespace usb
