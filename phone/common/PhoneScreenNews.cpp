/*
 * Sorts the messages the phone's screens share: the sub-screen filter decides on leaving itself,
 * passes the rest to the title-bar one and only reports Leave, so closing is up to the caller.
 */
#include "PhoneScreenNews.h"

#include "BtLinks.h"
#include "ShellVolume.h"
#include "shell/messages/ShellMessages.h"

namespace {

constexpr WPARAM kPhoneMode = 4;

}  // namespace

BOOL FollowTitleBarNews(CCeBasicDlg& screen, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_CLOCKTICK:
      if (screen.IsWindowVisible()) screen.DrawClock();
      return TRUE;
    case WM_USER_VOLUME:
      // A refused volume leaves the title bar undrawn but still counts as taken.
      if (StoreShellVolume(wParam, lParam)) screen.DrawVolume();
      return TRUE;
  }
  return FALSE;
}

SubScreenNews FollowSubScreenNews(CCeBasicDlg& screen, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW: return wParam != kPhoneMode ? SubScreenNews::Leave : SubScreenNews::Taken;
    case WM_MCU_BTSTATUS: return CallInProgress() ? SubScreenNews::Leave : SubScreenNews::Taken;
  }
  return FollowTitleBarNews(screen, message, wParam, lParam) ? SubScreenNews::Taken : SubScreenNews::Other;
}
