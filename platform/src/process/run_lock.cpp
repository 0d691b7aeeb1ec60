/*
 * Lets one holder at a time own a path, by an exclusive flock on a file whose first line names the
 * holder. The lock lasts as long as the descriptor that Take keeps in m_fd. HolderOf tries a
 * shared lock and reads the line only when that is refused.
 */
#include "hu/run_lock.h"

#include "hu/regular_file.h"
#include "hu/write_all.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace hu {

RunLock::~RunLock() {
  if (m_fd >= 0) ::close(m_fd);
}

bool RunLock::Take(const std::filesystem::path& path, const std::string& holder) {
  const int fd = OpenRegularFile(path.string(), O_RDWR | O_CREAT, 0644);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // The former lock is let go only once the new one is held. Taking the same path again fails,
  // since flock sets separately opened descriptors against each other even within one process.
  if (m_fd >= 0) ::close(m_fd);
  m_fd = fd;
  // Freshly opened, the file's offset is its start; a lock whose line is lost still holds.
  if (::ftruncate(fd, 0) == 0) WriteAll(fd, holder + "\n");
  return true;
}

std::optional<std::string> HolderOf(const std::filesystem::path& path) {
  const int fd = OpenRegularFile(path.string(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  // A shared lock is granted unless someone holds the lock itself.
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  char chunk[256];
  for (ssize_t n; text.size() < 4096 && (n = ::read(fd, chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(n));
  ::close(fd);
  return text.substr(0, text.find('\n'));
}

std::filesystem::path UnitLockOf(const std::filesystem::path& root) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(root, error), error);
  if (error) real = root;
  // "/data/unit/" becomes "/data/unit.lock", beside the folder and not in it.
  std::string text = real.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text + ".lock";
}

}  // namespace hu
