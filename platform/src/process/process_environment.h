// How a program learns, from the one that started it, its command line and its device path.
#pragma once

#include <string>
#include <sys/types.h>

namespace hu {

constexpr const char* kCommandLineVariable = "HU_COMMAND_LINE=";
constexpr const char* kModuleVariable = "HU_MODULE=";

// The device path of the program that process pid runs; empty when the process is gone.
std::u16string ModulePathOf(pid_t pid);

}  // namespace hu
