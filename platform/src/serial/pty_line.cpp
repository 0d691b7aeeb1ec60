#include "hu/pty_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace hu {

namespace {

constexpr long kPtyFileSystem = 0x1cd1;  // the host's pty lines (devpts)

// The holder's lock is one byte of the line at the link's inode number: unique among the links
// that exist on the link's file system, and a link left behind keeps its number from being given
// to another. An open-file-description lock, so that it ends with the holder's descriptor and
// another descriptor of the same program (a test's own port) sees it.
flock LinkKey(ino_t link, short type) {
  flock key{};
  key.l_type = type;
  key.l_whence = SEEK_SET;
  key.l_start = static_cast<off_t>(link);
  key.l_len = 1;
  return key;
}

bool IsPty(int fd) {
  struct statfs where {};
  return fstatfs(fd, &where) == 0 && where.f_type == kPtyFileSystem;
}

bool LockUnder(int line, ino_t link) {
  flock key = LinkKey(link, F_RDLCK);
  return fcntl(line, F_OFD_SETLK, &key) == 0;
}

bool HeldUnderLink(int fd, ino_t link) {
  flock probe = LinkKey(link, F_WRLCK);
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_RDLCK;
}

}  // namespace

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

  // Made beside its place, locked, then moved there: a port that finds the link finds the lock.
  const std::filesystem::path made = link.string() + ".new";
  char name[64];
  struct stat madeLink {};
  ::unlink(made.c_str());
  const bool published = ptsname_r(m_master, name, sizeof name) == 0 && ::symlink(name, made.c_str()) == 0 &&
                         ::lstat(made.c_str(), &madeLink) == 0 && LockUnder(m_line, madeLink.st_ino) &&
                         ::rename(made.c_str(), link.c_str()) == 0;
  if (!published) {
    ::unlink(made.c_str());
    Close();
  }
  return published;
}

void PtyLine::Close() {
  if (m_line >= 0) ::close(m_line);
  if (m_master >= 0) ::close(m_master);
  m_line = m_master = -1;
}

int OpenPortLine(const std::string& path, int flags) {
  // The link's number first: if the link is replaced meanwhile, the line opened carries the new
  // link's lock, not this one's, and is refused until the port looks again.
  struct stat link {};
  const bool linked = ::lstat(path.c_str(), &link) == 0;
  const int fd = ::open(path.c_str(), flags | O_NOCTTY);
  if (fd < 0 || !IsPty(fd) || (linked && S_ISLNK(link.st_mode) && HeldUnderLink(fd, link.st_ino))) return fd;
  ::close(fd);
  errno = ENOENT;
  return -1;
}

}  // namespace hu
