// What the desktop window's events mean to the unit, apart from any display: the left mouse
// button is the finger; keys of the keyboard are the car's keys, which the MCU simulator presses
// (its control line); the window's close ends the set.
//
//   Home, Escape     the home key            +, = (and keypad +)   volume up
//   M                mute on/off             -  (and keypad -)     volume down
//   R                reverse gear on/off
#pragma once

#include <SDL.h>

#include <string>

#include "hu/desktop_protocol.h"

namespace winserver {

struct SdlAction {
  enum Kind { kNothing, kTouch, kCarKey, kClose, kRedraw };
  Kind kind = kNothing;
  hu::desk::Input touch{};
  std::string control;  // kCarKey: the line for `mcusim ctl`
};

class SdlEvents {
public:
  SdlAction On(const SDL_Event& event);

private:
  SdlAction CarKey(SDL_Keycode key);

  bool m_down = false;
  bool m_reverse = false;
};

}  // namespace winserver
