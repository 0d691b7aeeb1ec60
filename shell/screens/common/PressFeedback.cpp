/*
 * Draws both looks in turn, blocking the calling thread during the pause.
 */
#include "PressFeedback.h"

void ShowPress(CCeBasicDlg& screen, BOOL& bReleasing, const RECT& rc, const std::function<void(bool bDown)>& drawLook) {
  drawLook(true);
  screen.UpdateRect(&rc);
  Sleep(kPressShowMs);
  // Set before the second drawing, so that a drawLook which reads the flag sees the release.
  bReleasing = TRUE;
  drawLook(false);
  screen.UpdateRect(&rc);
}
