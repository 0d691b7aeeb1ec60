// How the phone screens' skin buttons take a press: the down picture shows for a moment, then
// the button is drawn up again with its press pending, which the end of the touch fires. `draw`
// draws the button as its flags say and puts it on the window.
#pragma once

#include <windows.h>
#include "skin/skin_button.h"

template <class Draw>
void ShowPress(SkinButton& button, DWORD showMs, BOOL& bPressPending, Draw draw) {
  button.bPressed = 1;
  draw();
  Sleep(showMs);
  bPressPending = TRUE;
  draw();
}
