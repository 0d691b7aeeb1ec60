// What the list screens ask of the window that made them: a number of their lists dialled (or a
// ringing call answered), as the main window's dial pad would. The main window is the one.
#pragma once

#include "win/types.h"

class CNumberDialer {
public:
  // The number comes from the phone's lists: only what a phone dials of it is kept. FALSE, doing
  // nothing, when nothing of it is left.
  virtual BOOL DialNumber(LPCWSTR number) = 0;

protected:
  ~CNumberDialer() = default;
};
