// winserver [--display none|sdl] [--ready-fd N]: the device's window server, on the desktop
// folder HU_DESKTOP. With --ready-fd, a line "ready" goes to descriptor N once it listens, and N
// is closed: whoever starts it waits for that line (or the end of N, when it fails) instead of
// looking for the socket file.
#include "display.h"
#include "hu/desktop_link.h"
#include "server.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "winserver: %s: %s\n", what, std::strerror(errno));
  return 1;
}

// The desktop folder is private to our user: made with mode 0700, or refused when another user
// owns it or others may enter it.
bool PrivateFolder(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
  mkdir(path.c_str(), 0700);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != getuid()) {
    std::fprintf(stderr, "winserver: %s belongs to another user\n", path.c_str());
    return false;
  }
  return (st.st_mode & 0777) == 0700 || chmod(path.c_str(), 0700) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string displayName = "none";
  int readyFd = -1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--display" && i + 1 < argc) {
      displayName = argv[++i];
    } else if (arg == "--ready-fd" && i + 1 < argc && std::atoi(argv[i + 1]) > 2) {
      readyFd = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: winserver [--display none|sdl] [--ready-fd N]   (desktop folder: HU_DESKTOP)\n");
      return 2;
    }
  }
  // Kept from the programs the server never starts, and closed on every way out.
  if (readyFd >= 0) fcntl(readyFd, F_SETFD, FD_CLOEXEC);
  const char* desktop = std::getenv("HU_DESKTOP");
  if (!desktop || !*desktop) {
    std::fprintf(stderr, "winserver: HU_DESKTOP must name the desktop folder\n");
    return 2;
  }
  std::string folder = desktop;
  std::string socketPath = hu::desk::SocketPathFromEnvironment();
  // The server is the desktop; it never links to one itself.
  unsetenv("HU_DESKTOP");
  if (!PrivateFolder(folder)) return Fail("desktop folder");

  // One server a desktop: the one holding the lock. A socket file that is there without it was
  // left by a server that died, and is replaced.
  const int lockFd = ::open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) return Fail("desktop lock");
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    std::fprintf(stderr, "winserver: a server already runs on %s\n", socketPath.c_str());
    return 1;
  }
  // Held back from here on and taken by the server's loop (Server::Run): an end asked for while
  // the display opens, its window closed at once among them, ends the server as any other does.
  sigset_t endings;
  sigemptyset(&endings);
  sigaddset(&endings, SIGTERM);
  sigaddset(&endings, SIGINT);
  sigprocmask(SIG_BLOCK, &endings, nullptr);
  // Before the socket is there: a display that cannot open ends the server before any program
  // finds it.
  auto display = winserver::MakeDisplay(displayName);
  if (!display) return 1;
  // Bound beside its place and moved there once it listens: a program that finds the socket
  // file is served, never refused.
  const std::string binding = socketPath + ".new";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (binding.size() >= sizeof address.sun_path) {
    std::fprintf(stderr, "winserver: socket path too long: %s\n", socketPath.c_str());
    return 1;
  }
  std::memcpy(address.sun_path, binding.c_str(), binding.size() + 1);
  unlink(binding.c_str());
  int listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd < 0) return Fail("socket");
  if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return Fail("bind");
  if (listen(listenFd, 64) != 0) return Fail("listen");
  if (rename(binding.c_str(), socketPath.c_str()) != 0) return Fail("socket file");
  if (readyFd >= 0) {
    [[maybe_unused]] const ssize_t said = ::write(readyFd, "ready\n", 6);
    ::close(readyFd);
  }

  {
    winserver::Server server(listenFd, *display);
    server.Run();
  }
  unlink(socketPath.c_str());
  ::close(listenFd);
  ::close(lockFd);
  return 0;
}
