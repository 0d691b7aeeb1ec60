#pragma once

#include "user_state.h"

#include <memory>

namespace hu::user {

// The class of that name (letter case ignored), the system "Dialog" class included; lock held.
std::shared_ptr<const WindowClass> FindClassLocked(LPCWSTR name);

}  // namespace hu::user
