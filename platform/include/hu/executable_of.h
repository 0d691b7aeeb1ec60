// The executable another process runs, as the window server and the tools name programs.
#pragma once

#include <string>
#include <sys/types.h>

namespace hu {

// The absolute path of the executable the process runs; empty once it has ended. A program run
// under an emulator through binfmt_misc (qemu-user for an ARM build) is the program emulated, not
// the emulator, which is what the kernel names for it: the file the emulator was handed, as it is
// mapped into the process.
std::string ExecutableOf(pid_t pid);

}  // namespace hu
