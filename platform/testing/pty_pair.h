// A pty whose slave is linked as dev/COM<n> of a private device root, so a test can open
// "\$device\COM<n>" and play the far end of the line on the master.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hu/device_path.h"

namespace hu::testing {

class PtyPair {
public:
  explicit PtyPair(int port) : m_port(port) {
    // A fresh folder every time: one left behind by a killed run must not be taken over.
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("hu-serial-" + std::to_string(port) + "-XXXXXX")).string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    std::filesystem::create_directories(m_root / "dev");
    OpenMaster();
    hu::SetDeviceRoot(m_root.string());
  }
  ~PtyPair() {
    CloseMaster();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // Plays the far end: bytes the port will receive.
  void Send(const std::vector<unsigned char>& bytes) const {
    size_t put = 0;
    while (put < bytes.size()) {
      ssize_t n = ::write(m_master, bytes.data() + put, bytes.size() - put);
      ASSERT_GT(n, 0);
      put += static_cast<size_t>(n);
    }
  }
  // Bytes the port sent: waits for exactly `count` of them.
  std::vector<unsigned char> Receive(size_t count) const {
    std::vector<unsigned char> bytes(count);
    size_t got = 0;
    while (got < count) {
      ssize_t n = ::read(m_master, bytes.data() + got, count - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }
  // Whatever the port sent so far. The pty hands bytes written at the port's end to this end a
  // moment later (the kernel moves them on its own worker), so the line counts as done only once
  // it has stayed quiet for a short while; on an idle machine that is the whole wait.
  std::vector<unsigned char> Drain() const {
    constexpr int kQuietMs = 20;
    std::vector<unsigned char> bytes;
    pollfd p{m_master, POLLIN, 0};
    while (poll(&p, 1, kQuietMs) > 0 && (p.revents & POLLIN)) {
      unsigned char chunk[256];
      ssize_t n = ::read(m_master, chunk, sizeof chunk);
      if (n <= 0) break;
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
  }
  void CloseMaster() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
  }
  // The far end starts again, as a restarted peer does: its old pty hangs up and a new one is
  // linked at the same path.
  void Restart() {
    CloseMaster();
    OpenMaster();
  }
  int Master() const { return m_master; }
  const std::filesystem::path& Root() const { return m_root; }

private:
  void OpenMaster() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(m_master, 0);
    EXPECT_EQ(grantpt(m_master), 0);
    EXPECT_EQ(unlockpt(m_master), 0);
    const std::filesystem::path link = m_root / "dev" / ("COM" + std::to_string(m_port));
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
    std::filesystem::create_symlink(ptsname(m_master), link);
  }

  const int m_port;
  std::filesystem::path m_root;
  int m_master = -1;
};

}  // namespace hu::testing
