// How a program learns, from the one that started it, its command line and its device path.
#pragma once

namespace hu {

constexpr const char* kCommandLineVariable = "HU_COMMAND_LINE=";
constexpr const char* kModuleVariable = "HU_MODULE=";

}  // namespace hu
