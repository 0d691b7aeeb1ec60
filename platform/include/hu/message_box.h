// Message boxes are recorded instead of shown; tests take the record.
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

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
