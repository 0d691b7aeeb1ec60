#include "hu/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hu {
namespace {

bool RefuseUnlessRegular(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return false;
  errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  return true;
}

// The open(2) flags of an fopen(3) mode; -1 for a mode fopen would refuse.
int StreamFlags(const char* mode) {
  int flags;
  switch (mode[0]) {
    case 'r': flags = 0; break;
    case 'w': flags = O_CREAT | O_TRUNC; break;
    case 'a': flags = O_CREAT | O_APPEND; break;
    default: return -1;
  }
  const bool update = std::strchr(mode, '+') != nullptr;
  flags |= update ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
  if (std::strchr(mode, 'x')) flags |= O_EXCL;
  return flags;
}

}  // namespace

int OpenRegularFile(const std::string& hostPath, int flags, mode_t mode) {
  // Looked at first, so a device is not even opened (opening some has effects of its own).
  struct stat st;
  if (stat(hostPath.c_str(), &st) == 0 && RefuseUnlessRegular(st)) return -1;
  // Non-blocking, so that a FIFO put in the file's place since the look cannot hold the open.
  const int fd = open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || RefuseUnlessRegular(st)) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

FILE* OpenRegularStream(const std::string& hostPath, const char* mode) {
  const int flags = mode ? StreamFlags(mode) : -1;
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = OpenRegularFile(hostPath, flags);
  if (fd < 0) return nullptr;
  FILE* stream = fdopen(fd, mode);
  if (!stream) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return stream;
}

}  // namespace hu
