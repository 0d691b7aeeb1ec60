#include "ButtonFire.h"

SkinButton* TakePressedButton(const CPtrArray& list, INT_PTR count) {
  for (INT_PTR i = 0; i < count && i < list.GetSize(); ++i) {
    SkinButton* button = SkinButtonAt(list, i);
    if (!button->bPressed) continue;
    button->bPressed = 0;
    return button;
  }
  return nullptr;
}

void CommitPressedButton(CCeBasicDlg& screen, const SkinButton* released) {
  if (!released) return;
  screen.Beep();
  screen.PostMessage(WM_COMMAND, released->nID, 0);
}
