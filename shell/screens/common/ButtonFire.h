// Firing a screen's buttons once its touch is done: the pressed button's press is taken, the key
// beeps and the command goes to the screen.
#pragma once

#include "skin/CeBasicDlg.h"

// The pressed button itself is taken with TakePressedButton (skin_button.h).

// Fires the button released: the key beep, then its command posted to the screen (sent, for the
// screens that handle their own buttons before the touch returns). Nothing for NULL.
void CommitPressedButton(CCeBasicDlg& screen, const SkinButton* released, BOOL bSend = FALSE);
