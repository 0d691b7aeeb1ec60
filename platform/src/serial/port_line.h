// The line behind a port's path (a device root's dev/COM<n>): a host terminal, or a pty that a
// program of the host linked there for its peer (a simulator, socat, a script of its own). Any
// such link is the line, whoever made it, as long as the pty it names is still the one it was
// made for. A link outlives its maker when that is killed, and the pty number it names is handed
// to the next pty made, by any program or another unit; that pty came into being after the link,
// and the host says when: devpts stamps a pty's change time as it is allocated, and a link's own
// times say when it was made. A pty allocated after its link is refused (docs/serial.md).
#pragma once

#include <string>

namespace hu {

struct PortLine {
  int fd = -1;
  int error = 0;        // errno of a refusal: ENOENT for a line that is not there or not the link's
  std::string refusal;  // why, after the port's path: "names /dev/pts/7, allocated after the link: ..."
};

// Opens the line at `path` with O_NOCTTY and `flags`.
PortLine OpenPortLine(const std::string& path, int flags);

}  // namespace hu
