#include "hu/file_rewrite.h"

#include "hu/regular_file.h"
#include "hu/write_all.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hu {
bool ReadWholeFile(int fd, std::string& text) {
  text.clear();
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<size_t>(n));
  }
}

FileRewrite::FileRewrite(std::string hostPath) : path_(std::move(hostPath)) {
  const size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash == 0 ? 1 : slash);
  folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return;
  while (flock(folder_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    close(folder_);
    folder_ = -1;
    return;
  }
}

FileRewrite::~FileRewrite() {
  if (folder_ >= 0) close(folder_);  // closing releases the lock
}

bool FileRewrite::Read(std::string& text) const {
  text.clear();
  const int fd = OpenRegularFile(path_, O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ReadWholeFile(fd, text);
  close(fd);
  if (!ok) text.clear();
  return ok;
}

bool FileRewrite::Replace(std::string_view text) {
  if (!Locked()) return false;
  struct stat old;
  const bool existed = stat(path_.c_str(), &old) == 0;
  if (existed && (old.st_mode & S_IWUSR) == 0) {
    errno = EACCES;
    return false;
  }
  // What is not a regular file (a FIFO, a device, a folder) is not ours to replace.
  if (existed && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : ENXIO;
    return false;
  }
  // One name is enough: only the holder of the folder's lock writes it. A crash leaves it behind,
  // and the next rewrite makes it afresh: whatever stands there (a FIFO would hold the writer, a
  // link would lead the text elsewhere) goes first.
  const std::string temporary = path_ + ".tmp";
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Written to the medium before the rename, so a power cut leaves the old text or the new one.
  const bool written = WriteAll(fd, text) && (!existed || fchmod(fd, old.st_mode & 07777) == 0) && fdatasync(fd) == 0;
  int error = errno;
  close(fd);
  if (written && rename(temporary.c_str(), path_.c_str()) == 0) return true;
  if (written) error = errno;
  unlink(temporary.c_str());
  errno = error;
  return false;
}

}  // namespace hu
