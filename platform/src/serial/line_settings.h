// The Win32 line settings (DCB) in termios terms.
#pragma once

#include "win/comm.h"

namespace hu {

// Puts the line in raw mode (a port is always binary) and describes it as a DCB.
DCB ReadLineSettings(int fd);
// Applies baud rate, byte size, parity, stop bits and flow control; false with the last error
// set when the host cannot give them. StopBits 0 and 1 give one stop bit: termios has no 1.5.
bool ApplyLineSettings(int fd, const DCB& dcb);

}  // namespace hu
