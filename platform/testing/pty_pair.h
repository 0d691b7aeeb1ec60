// A pty linked as dev/COM<n> of a private device root, held as the MCU simulator holds its line
// (hu/pty_line.h), so a test can open "\$device\COM<n>" and play the far end on the master.
#pragma once

#include "hu/device_path.h"
#include "hu/pty_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace hu::testing {

// Whatever was written at the far end of a line so far, read at this end (`fd`). A pty hands
// bytes written at one end to the other a moment later (the kernel moves them on its own worker),
// so the line counts as done only once it has stayed quiet for a short while; on an idle machine
// that is the whole wait.
inline std::vector<unsigned char> DrainLine(int fd) {
  constexpr int kQuietMs = 20;
  std::vector<unsigned char> bytes;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, kQuietMs) > 0 && (p.revents & POLLIN)) {
    unsigned char chunk[256];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

class PtyPair {
public:
  explicit PtyPair(int port) : m_port(port) {
    // A fresh folder every time: one left behind by a killed run must not be taken over.
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("hu-serial-" + std::to_string(port) + "-XXXXXX")).string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    std::filesystem::create_directories(m_root / "dev");
    Publish();
    hu::SetDeviceRoot(m_root.string());
  }
  ~PtyPair() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // Plays the far end: bytes the port will receive.
  void Send(const std::vector<unsigned char>& bytes) const {
    size_t put = 0;
    while (put < bytes.size()) {
      ssize_t n = ::write(Master(), bytes.data() + put, bytes.size() - put);
      ASSERT_GT(n, 0);
      put += static_cast<size_t>(n);
    }
  }
  // Bytes the port sent: waits for exactly `count` of them.
  std::vector<unsigned char> Receive(size_t count) const {
    std::vector<unsigned char> bytes(count);
    size_t got = 0;
    while (got < count) {
      ssize_t n = ::read(Master(), bytes.data() + got, count - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }
  // Whatever the port sent so far (DrainLine).
  std::vector<unsigned char> Drain() const { return DrainLine(Master()); }
  // The far end ends, as a killed peer does: the line hangs up and its link stays behind.
  void CloseMaster() { m_line.Close(); }
  // The far end starts again, as a restarted peer does: its old pty hangs up and a new one is
  // linked at the same path.
  void Restart() { Publish(); }
  int Master() const { return m_line.Master(); }
  const std::filesystem::path& Root() const { return m_root; }

private:
  void Publish() { EXPECT_TRUE(m_line.Publish(m_root / "dev" / ("COM" + std::to_string(m_port)))); }

  const int m_port;
  std::filesystem::path m_root;
  hu::PtyLine m_line;
};

}  // namespace hu::testing
