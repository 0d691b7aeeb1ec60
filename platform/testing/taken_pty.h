// A pty taken by someone other than a port's peer, with the very number the peer's line had, as
// the host gives a number out again once every end of the old line is closed: a program's own
// pty, or another device's port line linked in that device's root.
#pragma once

#include "hu/pty_line.h"
#include "wait_for.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hu::testing {

class TakenPty {
public:
  // Takes ptys until one has `number` ("/dev/pts/3"), linked as `link` when one is given. The
  // host gives out the lowest free number: ptys with lower ones are held until then, and those
  // with higher ones (the number is not free yet) given back. Number() tells whether it got it.
  explicit TakenPty(const std::string& number, const std::filesystem::path& link = {}) {
    const int wanted = Index(number);
    std::vector<std::unique_ptr<Pty>> lower;
    WaitFor(
        [&] {
          m_pty = std::make_unique<Pty>(link);
          const int index = Index(Number());
          if (index == wanted || index < 0) return true;
          if (index < wanted) lower.push_back(std::move(m_pty));
          m_pty.reset();
          return false;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(10));
  }

  int Master() const { return m_pty ? m_pty->Master() : -1; }
  std::string Number() const { return Master() >= 0 ? ptsname(Master()) : ""; }
  // Waits until someone opens the pty by its name, as a port following a stale link does.
  bool WaitForAnOpen() const {
    const int watch = inotify_init1(IN_CLOEXEC);
    const bool watching = inotify_add_watch(watch, Number().c_str(), IN_OPEN) >= 0;
    pollfd opened{watch, POLLIN, 0};
    const bool seen = watching && poll(&opened, 1, 60000) == 1;
    ::close(watch);
    return seen;
  }
  // Whether anything was written to the pty.
  bool Heard() const {
    fcntl(Master(), F_SETFL, O_NONBLOCK);
    unsigned char byte = 0;
    return ::read(Master(), &byte, 1) > 0;
  }

private:
  // A program's own pty, or a line linked as a device's port.
  struct Pty {
    explicit Pty(const std::filesystem::path& link) {
      if (!link.empty()) {
        EXPECT_TRUE(linked.Publish(link));
        return;
      }
      own = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      EXPECT_EQ(grantpt(own) | unlockpt(own), 0);
    }
    ~Pty() {
      if (own >= 0) ::close(own);
    }
    int Master() const { return own >= 0 ? own : linked.Master(); }
    hu::PtyLine linked;
    int own = -1;
  };
  static int Index(const std::string& number) {
    const size_t slash = number.rfind('/');
    return slash == std::string::npos ? -1 : std::atoi(number.c_str() + slash + 1);
  }

  std::unique_ptr<Pty> m_pty;
};

}  // namespace hu::testing
