// What `mcusim ctl help` lists: every control command with its arguments, one a line.
#pragma once

#include <span>

namespace mcusim {

std::span<const char* const> ControlCommands();

}  // namespace mcusim
