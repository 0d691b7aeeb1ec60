#include "unit_lock.h"

#include "hu/regular_file.h"
#include "hu/run_lock.h"
#include "hu/write_all.h"
#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace supervisor {
namespace {

namespace fs = std::filesystem;

// Long enough for the programs of a run killed outright to end: they end at once.
constexpr unsigned kEndedRunSeconds = 30;
// The lowest number the lock is kept at: above those a program's descriptors are given at.
constexpr int kLockDescriptor = 10;

std::string FirstLine(int fd) {
  char text[512];
  const ssize_t n = pread(fd, text, sizeof text, 0);
  const std::string line(text, n > 0 ? static_cast<size_t>(n) : 0);
  return line.substr(0, line.find('\n'));
}

// Whether the holder's line ("run-headunit (pid 1234) of BUILD") names a supervisor that still runs.
bool SupervisorRuns(const std::string& holder) {
  std::smatch pid;
  if (!std::regex_search(holder, pid, std::regex(R"(\(pid (\d+)\))"))) return false;
  std::ifstream comm("/proc/" + pid[1].str() + "/comm");
  std::string name;
  return std::getline(comm, name) && name == "run-headunit";
}

void Wake(int) {}

// The lock, waited for at most `seconds`.
bool LockWithin(int fd, unsigned seconds) {
  struct sigaction wake {
  }, given{};
  wake.sa_handler = Wake;  // no SA_RESTART: the alarm ends the wait
  sigaction(SIGALRM, &wake, &given);
  alarm(seconds);
  const bool taken = flock(fd, LOCK_EX) == 0;
  alarm(0);
  sigaction(SIGALRM, &given, nullptr);
  return taken;
}

}  // namespace

UnitLock::~UnitLock() {
  if (m_fd >= 0) close(m_fd);
}

std::optional<Refusal> UnitLock::Take(const fs::path& root, const fs::path& build) {
  const fs::path lock = hu::UnitLockOf(root);
  std::error_code ignored;
  fs::create_directories(lock.parent_path(), ignored);
  const int opened = hu::OpenRegularFile(lock.string(), O_RDWR | O_CREAT, 0644);
  if (opened < 0) {
    const std::string what = errno == EISDIR  ? "is a folder"
                             : errno == ENXIO ? "is not a regular file"
                                              : std::string("cannot be opened (") + std::strerror(errno) + ")";
    return Refusal{1, "the unit's lock " + Shown(lock) + " " + what +
                          "; the lock must be a file of its own: remove what stands there, then run again"};
  }
  // Kept across exec, so that every program of the unit holds it too.
  m_fd = fcntl(opened, F_DUPFD, kLockDescriptor);
  close(opened);
  if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    const std::string holder = FirstLine(m_fd);
    if (SupervisorRuns(holder))
      return Refusal{1, "a unit runs on " + Shown(root) + " already: " + holder +
                            "; it is left as it is (stop it first: Ctrl-C in its terminal)"};
    Say("the programs of the run that ended on " + Shown(root) + " are ending; waiting for them");
    if (!LockWithin(m_fd, kEndedRunSeconds))
      return Refusal{1, "programs of an ended run still hold " + Shown(root) + " (their lock: " + Shown(lock) +
                            "); end them, then run again"};
  }
  // Freshly locked, the line is written anew; a lock whose line is lost still holds.
  if (ftruncate(m_fd, 0) == 0)
    hu::WriteAll(m_fd, "run-headunit (pid " + std::to_string(getpid()) + ") of " + build.string() + "\n");
  return std::nullopt;
}

}  // namespace supervisor
