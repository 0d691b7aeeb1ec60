#include "port_line.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hu {

namespace {

constexpr long kPtyFileSystem = 0x1cd1;  // devpts
constexpr int kMostLinks = 40;           // as many as the host follows in one path

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// The links from a port's path to the file they lead to, as they stand.
struct LinkChain {
  bool there = false;  // the path itself, a link or not
  std::vector<std::pair<dev_t, ino_t>> links;
  // The last link, the one that names the line, was made no later than this: only it names a
  // number the host gives out again (the links before it name paths, which a peer such as socat
  // may make afresh each run). A link's modification time is when its text was written (a copy
  // that keeps times keeps it); its change time bounds it should the modification time have been
  // moved on by hand.
  timespec madeBy{};
  std::string leadsTo;  // the last link's text

  bool Same(const LinkChain& other) const {
    return there == other.there && links == other.links && !Earlier(madeBy, other.madeBy) &&
           !Earlier(other.madeBy, madeBy);
  }
};

LinkChain FollowLinks(const std::string& path) {
  LinkChain chain;
  std::filesystem::path at = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat link {};
    if (::lstat(at.c_str(), &link) != 0) break;
    chain.there = true;
    if (!S_ISLNK(link.st_mode)) break;
    chain.madeBy = Earlier(link.st_ctim, link.st_mtim) ? link.st_ctim : link.st_mtim;
    chain.links.emplace_back(link.st_dev, link.st_ino);
    char text[PATH_MAX];
    const ssize_t length = ::readlink(at.c_str(), text, sizeof text);
    if (length <= 0 || length == sizeof text) break;
    chain.leadsTo.assign(text, static_cast<size_t>(length));
    at = at.parent_path() / chain.leadsTo;  // a text from the root replaces the whole path
  }
  return chain;
}

// When the pty was allocated: devpts gives its inode all three times then. Reading and writing
// move the access and modification times on, and a change of its mode or owner (socat's perm=,
// user=, often just after it made its link) moves the change time on: the earliest stands.
timespec AllocatedAt(const struct stat& pty) {
  timespec at = pty.st_ctim;
  if (Earlier(pty.st_mtim, at)) at = pty.st_mtim;
  if (Earlier(pty.st_atim, at)) at = pty.st_atim;
  return at;
}

bool IsPty(int fd) {
  struct statfs where {};
  return fstatfs(fd, &where) == 0 && where.f_type == kPtyFileSystem;
}

// The host's pty maker (/dev/ptmx, devpts' ptmx) gives a new master at each opening: its line was
// made just now and nobody holds it.
bool IsPtyMaster(int fd) {
  int number = 0;
  return ::ioctl(fd, TIOCGPTN, &number) == 0;
}

PortLine Refused(int error, std::string why) { return PortLine{-1, error, std::move(why)}; }

}  // namespace

PortLine OpenPortLine(const std::string& path, int flags) {
  // The links first, then the line: were a link replaced meanwhile, the second look tells.
  const LinkChain links = FollowLinks(path);
  if (!links.there) return Refused(ENOENT, "is not there");
  const std::string names = links.links.empty() ? std::string("is ") : "names " + links.leadsTo + ", which is ";
  const int fd = ::open(path.c_str(), flags | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return Refused(ENOENT, names + "not there");
    return Refused(error, "cannot be opened: " + std::generic_category().message(error));
  }
  std::string why;
  struct stat line {};
  if (!isatty(fd)) {
    why = names + "not a serial line";
  } else if (IsPtyMaster(fd)) {
    why = names + "a new pty's master: nobody holds its line";
  } else if (!IsPty(fd)) {
    return PortLine{fd};  // a host terminal: whatever is on its wire is the peer
  } else if (links.links.empty()) {
    why = "is a pty itself, not a link to one: whose line it is cannot be told";
  } else if (!FollowLinks(path).Same(links)) {
    why = "changed while it was opened";
  } else if (fstat(fd, &line) != 0 || Earlier(links.madeBy, AllocatedAt(line))) {
    // Allocated in a later clock tick than the link was made: a number given out again since.
    why = "names " + links.leadsTo + ", allocated after the link: a stale link";
  } else {
    return PortLine{fd};
  }
  ::close(fd);
  return Refused(ENOENT, std::move(why));
}

}  // namespace hu
