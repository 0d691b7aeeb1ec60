// Dialog templates. The device's screens draw everything themselves, so a template is only the
// window: its rectangle, styles, class and title. A number that nobody registered gives the
// default below: a full-screen 800 x 480 popup of the system "Dialog" class, hidden until shown.
#pragma once

#include "win/user.h"

#include <string>

namespace hu {

struct DialogTemplate {
  RECT rect{0, 0, 800, 480};
  DWORD style = WS_POPUP;
  DWORD exStyle = 0;
  std::u16string className;  // empty: "Dialog"
  std::u16string title;
};

void RegisterDialogTemplate(int id, DialogTemplate dialogTemplate);

}  // namespace hu
