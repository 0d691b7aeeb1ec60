/*
 * Talks to a window server over its Unix socket in two ways: from this process, a frame out and a
 * frame in, or through a forked child. The child waits on a pipe for one letter per touch, notes
 * the time in memory shared with the parent and writes a frame built beforehand.
 */
#include "desktop_clients.h"

#include "hu/socket_io.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace bench {

RawClient::RawClient(const std::string& socketPath) : m_fd(hu::desk::ConnectUnix(socketPath)) {
  hu::desk::Hello hello;
  hello.processId = static_cast<uint32_t>(getpid());
  hu::desk::Ack ack;
  // A failed greeting ends as -1, just like a failed connection, so Connected covers both.
  if (m_fd >= 0 && !Call(hello, ack)) {
    ::close(m_fd);
    m_fd = -1;
  }
}

RawClient::~RawClient() {
  if (m_fd >= 0) ::close(m_fd);
}

void RawClient::Write(const std::vector<uint8_t>& frame) { hu::desk::WriteAll(m_fd, frame.data(), frame.size()); }

bool RawClient::ReadAnswer(hu::desk::FrameHeader& header, std::vector<uint8_t>& body) {
  auto readAll = [&](void* to, size_t size) {
    // A stream may deliver a frame in pieces, so reading goes on until size bytes are in; end of
    // stream or an error gives false.
    for (size_t done = 0; done < size;) {
      const ssize_t n = ::read(m_fd, static_cast<uint8_t*>(to) + done, size - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  };
  // The length is checked before the resize, so a wrong header cannot ask for a huge buffer.
  if (!readAll(&header, sizeof header) || header.length > hu::desk::kMaxBody) return false;
  body.resize(header.length);
  return readAll(body.data(), body.size());
}

Finger::Finger(const std::string& socketPath, int x, int y) {
  // Everything the child writes is made before the fork: it only reads, writes and reads the clock.
  const auto hello = hu::desk::Frame(hu::desk::Hello{}, 1);
  const auto press = hu::desk::Frame(hu::desk::Input{hu::desk::Touch::Press, x, y}, 2);
  const auto release = hu::desk::Frame(hu::desk::Input{hu::desk::Touch::Release, x, y}, 3);
  // Ordinary memory would be copied at the fork, and the child's times would never reach the
  // parent.
  void* shared = mmap(nullptr, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) std::abort();
  m_touchedAtNs = static_cast<int64_t*>(shared);
  int commands[2];
  if (pipe2(commands, O_CLOEXEC) != 0) std::abort();
  m_child = fork();
  if (m_child == 0) {
    // Ends the child with the thread that forked it, even if the destructor never runs.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Connected here, so that the server knows the finger as a process of its own.
    const int server = hu::desk::ConnectUnix(socketPath);
    ::close(commands[1]);
    char answers[4096];
    ::write(server, hello.data(), hello.size());
    ::read(server, answers, sizeof answers);
    char c;
    while (::read(commands[0], &c, 1) == 1) {
      timespec now;
      // Taken before the write, so that the measured time includes the write itself.
      clock_gettime(CLOCK_MONOTONIC, &now);
      *m_touchedAtNs = now.tv_sec * 1000000000LL + now.tv_nsec;
      const auto& frame = c == 'p' ? press : release;
      ::write(server, frame.data(), frame.size());
      ::read(server, answers, sizeof answers);
    }
    _exit(0);
  }
  ::close(commands[0]);
  m_commands = commands[1];
}

Finger::~Finger() {
  ::close(m_commands);
  kill(m_child, SIGKILL);  // children forked later hold the command pipe open too
  waitpid(m_child, nullptr, 0);
  munmap(m_touchedAtNs, sizeof(int64_t));
}

void Finger::Command(char c) {
  *m_touchedAtNs = 0;
  [[maybe_unused]] ssize_t n = ::write(m_commands, &c, 1);
}

std::chrono::steady_clock::time_point Finger::TouchedAt() const {
  // Works because steady_clock counts CLOCK_MONOTONIC on Linux, the clock the child reads.
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(*m_touchedAtNs));
}

}  // namespace bench
