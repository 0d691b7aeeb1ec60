#include "PressFeedback.h"

void ShowPress(CCeBasicDlg& screen, const RECT& rc, const std::function<void(bool bDown)>& drawLook) {
  drawLook(true);
  screen.UpdateRect(&rc);
  Sleep(kPressShowMs);
  screen.m_bReleasing = TRUE;
  drawLook(false);
  screen.UpdateRect(&rc);
}
