// What the desktop window's events mean to the unit, apart from any display: the left mouse
// button is the finger, on the panel's picture in the window (panel_view.h: a press beside it is
// no touch); keys of the keyboard are the car's keys, which the MCU simulator presses (its
// control line); the window's close ends the set.
//
//   Home, Escape     the home key            +, = (and keypad +)   volume up
//   M                mute on/off             -  (and keypad -)     volume down
//   R                reverse gear on/off
#pragma once

#include "hu/desktop_protocol.h"
#include "hu/screen.h"
#include "panel_view.h"

#include <SDL.h>

#include <string>

namespace winserver {

struct SdlAction {
  enum Kind { kNothing, kTouch, kCarKey, kClose, kRedraw };
  Kind kind = kNothing;
  hu::desk::Input touch{};
  std::string control;  // kCarKey: the line for `mcusim ctl`
};

class SdlEvents {
public:
  // The window's size as it opened; its changes come as events.
  explicit SdlEvents(int windowWidth = hu::screen::kWidth, int windowHeight = hu::screen::kHeight)
      : m_place(PanelPlaceIn(windowWidth, windowHeight)) {}
  SdlAction On(const SDL_Event& event);

private:
  SdlAction CarKey(SDL_Keycode key);
  static SdlAction Finger(hu::desk::Touch touch, PanelPoint at);

  PanelPlace m_place;
  bool m_down = false;
  bool m_reverse = false;
};

}  // namespace winserver
