// A pty of the test's own, made with openpty and linked by hand, as a person's script makes the
// line of an MCU of their own: nothing of the project's on it. And a link set back in time, as
// one left behind by a line's maker that ended long ago.
#pragma once

#include "pty_pair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <pty.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace hu::testing {

class OwnPty {
public:
  OwnPty() {
    EXPECT_EQ(openpty(&m_master, &m_line, nullptr, nullptr, nullptr), 0);
    termios tio{};
    tcgetattr(m_line, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_line, TCSANOW, &tio);
  }
  ~OwnPty() {
    ::close(m_line);
    ::close(m_master);
  }
  OwnPty(const OwnPty&) = delete;
  OwnPty& operator=(const OwnPty&) = delete;

  std::string Number() const { return ptsname(m_master); }
  // Links the pty as `link`, in place of what stood there.
  void LinkAs(const std::filesystem::path& link) const {
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
    std::filesystem::create_symlink(Number(), link);
  }
  // Its mode changed in a later tick of the host's file clock than now, as socat's perm= changes
  // it just after linking: a new change time, later than the link's.
  void ChangeModeLater() const {
    timespec start{}, now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &start);
    do {
      clock_gettime(CLOCK_REALTIME_COARSE, &now);
    } while (now.tv_sec == start.tv_sec && now.tv_nsec == start.tv_nsec);
    EXPECT_EQ(::chmod(Number().c_str(), 0666), 0);
  }
  // What the port wrote to the line so far.
  std::vector<unsigned char> Drain() const { return DrainLine(m_master); }

private:
  int m_master = -1;
  int m_line = -1;
};

// The link's own times (not those of what it names) set an hour back: as far as the host can
// tell, the link was made then.
inline void SetLinkAnHourBack(const std::filesystem::path& link) {
  timespec back{};
  clock_gettime(CLOCK_REALTIME, &back);
  back.tv_sec -= 3600;
  const timespec times[2] = {back, back};
  EXPECT_EQ(utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

}  // namespace hu::testing
