#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "hu/device_path.h"
#include "hu/pty_line.h"
#include "hu/serial.h"
#include "serial_port.h"
#include "win/errors.h"

namespace hu {

int SerialPortNumber(const WCHAR* name) {
  static constexpr char16_t kPrefix[] = u"\\$device\\com";
  if (!name) return -1;
  size_t i = 0;
  for (; kPrefix[i]; ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kPrefix[i]) return -1;
  }
  int number = 0;
  size_t digits = 0;
  for (; name[i] >= u'0' && name[i] <= u'9' && digits < 4; ++i, ++digits) number = number * 10 + (name[i] - u'0');
  return digits > 0 && name[i] == 0 ? number : -1;
}

std::shared_ptr<IoObject> OpenSerialPort(int number) {
  const std::string digits = std::to_string(number);
  std::u16string devicePath = u"dev\\COM";
  devicePath.append(digits.begin(), digits.end());
  const std::string path = HostPath(devicePath);
  // A pty is a port only while the program that linked it holds it (hu/pty_line.h).
  int fd = path.empty() ? -1 : OpenPortLine(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == EACCES || errno == EBUSY ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (!isatty(fd)) {
    ::close(fd);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // A port has one user at a time, as on the device: a second opener, in this program or another
  // one, is refused. The lock goes with the descriptor, also when its program dies.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return std::make_shared<SerialPort>(fd);
}

}  // namespace hu
