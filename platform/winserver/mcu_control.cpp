/*
 * Sends one newline-terminated line over a fresh local stream socket and closes it at once, so no
 * connection is kept between calls.
 */
#include "mcu_control.h"

#include "device_folder.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace winserver {

bool SendToMcu(const std::string& line) {
  const std::string path = (DeviceDevFolder() / "mcusim.sock").string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating NUL needs a byte too, so a path exactly as long as sun_path is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const std::string sent = line + "\n";
  // A short send counts as failure, and MSG_NOSIGNAL turns a closed peer into an error instead of
  // a SIGPIPE.
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  send(fd, sent.data(), sent.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(sent.size());
  ::close(fd);
  return ok;
}

}  // namespace winserver
