/*
 * Beeps and posts the released button's command, which waits in the message queue.
 */
#include "ButtonFire.h"

void CommitPressedButton(CCeBasicDlg& screen, const SkinButton* released) {
  if (!released) return;
  screen.Beep();
  screen.PostMessage(WM_COMMAND, released->nID, 0);
}
