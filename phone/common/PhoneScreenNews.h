// The shell's and the MCU's news that the phone's screens answer alike.
#pragma once

#include "skin/CeBasicDlg.h"

// The title bar's: the clock's tick while the screen shows (WM_USER_CLOCKTICK) and the shell's
// volume (WM_USER_VOLUME). FALSE for any other message.
BOOL FollowTitleBarNews(CCeBasicDlg& screen, UINT message, WPARAM wParam, LPARAM lParam);

enum class SubScreenNews { Other, Taken, Leave };
// A modeless screen under the menu bar follows the title bar's news too, and goes (Leave) when
// the shell leaves the phone mode (WM_USER_HIDEWINDOW with another mode) or a call comes up
// (WM_MCU_BTSTATUS). Taken for those messages when there is nothing more to do.
SubScreenNews FollowSubScreenNews(CCeBasicDlg& screen, UINT message, WPARAM wParam, LPARAM lParam);
