#include "hu/device_path.h"
#include "hu/serial.h"
#include "hu/text.h"
#include "port_line.h"
#include "serial_port.h"
#include "win/debug.h"
#include "win/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace hu {

namespace {

// A refused port is said once for each new reason, with its path: a program that keeps trying (the
// shell waits for its MCU) leaves a line for each change, not one for each try. An opening clears
// the reason, so the next refusal is said again.
void SayWhyRefused(const std::string& hostPath, const std::string& shown, const std::string& why) {
  static std::mutex lock;
  static std::map<std::string, std::string> said;
  std::lock_guard<std::mutex> guard(lock);
  std::string& last = said[hostPath];
  if (last == why) return;
  last = why;
  if (!why.empty()) OutputDebugStringW(FromUtf8("serial: " + shown + " " + why + "\r\n").c_str());
}

}  // namespace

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
  PortLine line =
      path.empty() ? PortLine{-1, ENOENT, "is not there"} : OpenPortLine(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // A port has one user at a time, as on the device: a second opener, in this program or another
  // one, is refused. The lock goes with the descriptor, also when its program dies.
  if (line.fd >= 0 && flock(line.fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(line.fd);
    line = PortLine{-1, EBUSY, "is open in another port"};
  }
  SayWhyRefused(path, "dev/COM" + digits, line.refusal);
  if (line.fd < 0) {
    SetLastError(line.error == EACCES || line.error == EBUSY ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return std::make_shared<SerialPort>(line.fd);
}

}  // namespace hu
