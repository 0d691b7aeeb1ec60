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

constexpr int kBatches = 7;
constexpr int kRoundTrips = 2000;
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

template <class RoundTrip>
double MedianNs(RoundTrip roundTrip) {
  std::vector<double> batches;
  for (int b = 0; b < kBatches; ++b) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTrips; ++i) roundTrip();
    batches.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      kRoundTrips);
  }
  std::sort(batches.begin(), batches.end());
  return batches[batches.size() / 2];
}

// The echoing child lives as long as the benchmark: it ends when its end of the stream closes.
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

double StreamPingPongNs() {
  const int fd = EchoChild();
  char buffer[kMessage] = {};
  return MedianNs([&] {
    if (!Transfer(fd, buffer, true) || !Transfer(fd, buffer, false)) std::abort();
  });
}

double CondVarPingPongNs() {
  std::mutex lock;
  std::condition_variable changed;
  int turn = 0;  // 0: the caller's, 1: the other thread's, 2: stop
  std::thread other([&] {
    std::unique_lock<std::mutex> g(lock);
    for (;;) {
      changed.wait(g, [&] { return turn != 0; });
      if (turn == 2) return;
      turn = 0;
      changed.notify_all();
    }
  });
  const double ns = MedianNs([&] {
    std::unique_lock<std::mutex> g(lock);
    turn = 1;
    changed.notify_all();
    changed.wait(g, [&] { return turn == 0; });
  });
  {
    std::lock_guard<std::mutex> g(lock);
    turn = 2;
  }
  changed.notify_all();
  other.join();
  return ns;
}

}  // namespace bench
