// Buttons that fire on the press show their down look for a moment first, so that a quick tap is
// seen: the down look, 50 ms, then the released look, each put on the window at once. The release
// is then pending (bReleasing, the screen's own flag) for the screen to fire the button.
#pragma once

#include "skin/CeBasicDlg.h"

#include <functional>

inline constexpr DWORD kPressShowMs = 50;

// drawLook(bDown) draws the button's look into the screen's memory image.
void ShowPress(CCeBasicDlg& screen, BOOL& bReleasing, const RECT& rc, const std::function<void(bool bDown)>& drawLook);
