// Touches on the device's screen, in screen coordinates. The window server feeds its pointer
// input through here; tests call it directly.
//
// A press, move or release goes to the window that holds the capture, else to the topmost
// visible, enabled window under the point (its deepest visible, enabled child there), as
// WM_LBUTTONDOWN, WM_MOUSEMOVE with MK_LBUTTON and WM_LBUTTONUP in that window's client
// coordinates, posted to its thread. A press on a window that is not active activates it first
// (WM_ACTIVATE with WA_CLICKACTIVE).
#pragma once

namespace hu::input {

void Press(int x, int y);
void Move(int x, int y);
void Release(int x, int y);

}  // namespace hu::input
