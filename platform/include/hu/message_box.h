// Message boxes are recorded instead of shown; tests take the record.
#pragma once

#include "win/types.h"

#include <string>
#include <vector>

namespace hu {

struct MessageBoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
};

// The message boxes asked for since the last call, oldest first.
std::vector<MessageBoxRecord> TakeMessageBoxes();

}  // namespace hu
