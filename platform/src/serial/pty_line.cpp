#include "hu/pty_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace hu {

bool PtyLine::Publish(const std::filesystem::path& link) {
  Close();
  m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
    Close();
    return false;
  }
  // Taken from the master itself, not through a name that might already name another line.
  m_line = ioctl(m_master, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Raw from the start, so nothing written before the port opens the line is echoed or edited.
  termios tio{};
  if (m_line < 0 || tcgetattr(m_line, &tio) != 0) {
    Close();
    return false;
  }
  cfmakeraw(&tio);
  tcsetattr(m_line, TCSANOW, &tio);

  // Made beside its place and moved over what stood there: a port looking meanwhile finds the old
  // link or the new one, never none. Made after the pty it names, as a port requires of a link.
  const std::filesystem::path made = link.string() + ".new";
  char name[64];
  ::unlink(made.c_str());
  const bool published = ptsname_r(m_master, name, sizeof name) == 0 && ::symlink(name, made.c_str()) == 0 &&
                         ::rename(made.c_str(), link.c_str()) == 0;
  if (!published) {
    ::unlink(made.c_str());
    Close();
  }
  return published;
}

bool PtyLine::LinkedAs(const std::filesystem::path& link) const {
  char name[64];
  std::error_code error;
  const std::filesystem::path names = std::filesystem::read_symlink(link, error);
  return m_master >= 0 && !error && ptsname_r(m_master, name, sizeof name) == 0 && names == name;
}

void PtyLine::Close() {
  if (m_line >= 0) ::close(m_line);
  if (m_master >= 0) ::close(m_master);
  m_line = m_master = -1;
}

}  // namespace hu
