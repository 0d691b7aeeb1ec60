#include "anchors.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {
namespace {

constexpr size_t kMessage = 32;

bool Transfer(int fd, char* buffer, bool write) {
  size_t done = 0;
  while (done < kMessage) {
    const ssize_t n = write ? ::write(fd, buffer + done, kMessage - done) : ::read(fd, buffer + done, kMessage - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The echoing child lives as long as the benchmark: it ends with it.
int EchoChild() {
  static const int fd = [] {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
    if (fork() == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(pair[0]);
      char buffer[kMessage];
      while (Transfer(pair[1], buffer, false) && Transfer(pair[1], buffer, true)) {
      }
      _exit(0);
    }
    ::close(pair[1]);
    return pair[0];
  }();
  return fd;
}

}  // namespace

double NsPerCall(const std::function<void()>& work, int count) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) work();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count;
}

double StreamPingPongNs(int count) {
  const int fd = EchoChild();
  char buffer[kMessage] = {};
  return NsPerCall(
      [&] {
        if (!Transfer(fd, buffer, true) || !Transfer(fd, buffer, false)) std::abort();
      },
      count);
}

double CondVarPingPongNs(int count) {
  std::mutex lock;
  std::condition_variable wake;
  int turn = 0;  // even: this thread's, odd: the ponger's
  std::thread ponger([&] {
    std::unique_lock<std::mutex> guard(lock);
    for (int i = 0; i < count; ++i) {
      wake.wait(guard, [&] { return turn % 2 == 1; });
      ++turn;
      wake.notify_one();
    }
  });
  std::unique_lock<std::mutex> guard(lock);
  const double ns = NsPerCall(
      [&] {
        ++turn;
        wake.notify_one();
        wake.wait(guard, [&] { return turn % 2 == 0; });
      },
      count);
  guard.unlock();
  ponger.join();
  return ns;
}

double MedianRatio(const std::function<double()>& work, const std::function<double()>& reference, int rounds) {
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    const double anchor = reference();
    ratios.push_back(work() / anchor);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace bench
