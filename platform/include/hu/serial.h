// Serial ports behind CreateFileW: "\$device\COM<n>" is the device root's dev/COM<n>,
// a tty or a pty that a peer linked there (not a stale link, docs/serial.md), driven through termios.
#pragma once

#include "io_object.h"
#include "win/types.h"

#include <memory>

namespace hu {

// The port number of a "\$device\COM<n>" name (letter case ignored), or -1 for any other name.
int SerialPortNumber(const WCHAR* name);

// Opens port <n> raw, 8 data bits, no parity, one stop bit, for this handle alone; null with the
// last error set (ERROR_FILE_NOT_FOUND when the device root has no such port, ERROR_ACCESS_DENIED
// while another handle has it open). Why a port was refused is traced once for each new reason.
std::shared_ptr<IoObject> OpenSerialPort(int number);

}  // namespace hu
