/*
 * Beeps, then sends or posts the released button's command.
 */
#include "ButtonFire.h"

void CommitPressedButton(CCeBasicDlg& screen, const SkinButton* released, BOOL bSend) {
  if (!released) return;
  screen.Beep();
  if (bSend) {
    // Returns after the command's handler has run; the screen is not touched again here.
    screen.SendMessage(WM_COMMAND, released->nID, 0);
  } else {
    screen.PostMessage(WM_COMMAND, released->nID, 0);
  }
}
