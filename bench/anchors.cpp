/*
 * Measures a round trip against an anchor, a known cheap exchange on the same machine, and reports
 * the ratio. Compare runs anchor and subject blocks in turn and takes medians, and ComparePinned
 * does the same with the threads of both sides held on one CPU. The anchors here are a socket echo
 * with a forked child and a condition variable handed between two threads. Report and ReportBeside
 * turn the results into benchmark counters. Thread lists, last CPUs and context switches are read
 * from /proc.
 */
#include "anchors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

constexpr size_t kMessage = 32;

// Moves exactly one message. A stream may take or give fewer bytes than asked, so it loops; end of
// stream and errors both give false.
bool Transfer(int fd, char* buffer, bool write) {
  size_t done = 0;
  while (done < kMessage) {
    const ssize_t n = write ? ::write(fd, buffer + done, kMessage - done) : ::read(fd, buffer + done, kMessage - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

struct Echo {
  int fd;
  pid_t pid;
};

// The echoing child lives as long as the benchmark: it ends with it.
const Echo& EchoChild() {
  static const Echo echo = [] {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
    // Runs once, on first use, through the static initialiser; later calls share the same child
    // and socket.
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(pair[0]);
      char buffer[kMessage];
      while (Transfer(pair[1], buffer, false) && Transfer(pair[1], buffer, true)) {}
      // Leaves without running the exit handlers and flushing the stream buffers copied from the
      // parent.
      _exit(0);
    }
    ::close(pair[1]);
    return Echo{pair[0], pid};
  }();
  return echo;
}

// The CPU the thread last ran on (field 39 of its stat), -1 when it is gone.
int LastCpu(pid_t thread) {
  std::ifstream stat("/proc/" + std::to_string(thread) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The name in parentheses may itself hold spaces or ')', so counting starts after the last ')'.
  const size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::istringstream fields(text.substr(nameEnd + 1));
  std::string field;
  // The first field after the name is number 3, so the counter starts there and field ends up
  // holding number 39. A line that is too short leaves the stream failed.
  for (int i = 3; i <= 39 && fields >> field; ++i) {}
  return fields ? std::stoi(field) : -1;
}

// Needs at least one value. For an even count it takes the upper of the two middle ones: {1, 2, 3,
// 4} gives 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Threads pinned to one CPU while it lives; each gets its own CPUs back.
class PinnedToOneCpu {
public:
  PinnedToOneCpu(int cpu, const std::vector<pid_t>& processes) {
    // The calling thread is always included, since it is one end of every round trip.
    std::vector<pid_t> threads{gettid()};
    for (pid_t process : processes)
      for (pid_t thread : ThreadsOf(process)) threads.push_back(thread);
    // A thread named twice (by both sides, or as this one) would get the one CPU back as its own.
    std::sort(threads.begin(), threads.end());
    threads.erase(std::unique(threads.begin(), threads.end()), threads.end());
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    for (pid_t thread : threads) {
      cpu_set_t own;
      // The thread's own set is saved before it is replaced. A thread for which either call fails,
      // such as one that has just ended, is left out and not restored later.
      if (sched_getaffinity(thread, sizeof own, &own) != 0 || sched_setaffinity(thread, sizeof one, &one) != 0)
        continue;
      m_pinned.emplace_back(thread, own);
    }
  }
  ~PinnedToOneCpu() {
    for (const auto& [thread, own] : m_pinned) sched_setaffinity(thread, sizeof own, &own);
  }
  PinnedToOneCpu(const PinnedToOneCpu&) = delete;
  PinnedToOneCpu& operator=(const PinnedToOneCpu&) = delete;

private:
  std::vector<std::pair<pid_t, cpu_set_t>> m_pinned;
};

}  // namespace

std::vector<pid_t> ThreadsOf(pid_t process) {
  std::vector<pid_t> threads;
  // With an error code, a process that is already gone gives an empty list instead of an
  // exception.
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", gone))
    threads.push_back(std::stoi(task.path().filename().string()));
  return threads;
}

// Average over the whole block, loop and std::function call included; count must not be 0.
double NsPerCall(const std::function<void()>& work, int count) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) work();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count;
}

pid_t StreamEchoProcess() { return EchoChild().pid; }

// Each call sends one message and waits for its echo, so just one message is under way at a time.
double StreamPingPongNs(int count) {
  const int fd = EchoChild().fd;
  char buffer[kMessage] = {};
  return NsPerCall(
      [&] {
        if (!Transfer(fd, buffer, true) || !Transfer(fd, buffer, false)) std::abort();
      },
      count);
}

// Both threads do count turns. Each call raises turn from even to odd, the ponger raises it back
// to even, and it ends at 2 * count; with unequal counts one side would wait for ever.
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
        // The lock is held between calls, so the ponger can take its turn only while this wait has
        // released it.
        wake.wait(guard, [&] { return turn % 2 == 0; });
      },
      count);
  guard.unlock();
  ponger.join();
  return ns;
}

// The ratio is the median of each pair's ratio, not the ratio of the medians. Anchors 10, 20, 40
// and subjects 20, 60, 80 give ratios 2, 3, 2 and so 2, where the medians would give 60 / 20 = 3.
// Needs at least one pair.
Comparison Compare(const RoundTrips& subject, const RoundTrips& anchor, int pairs) {
  Comparison result;
  std::vector<double> ratios, subjectNs, anchorNs;
  auto run = [&](const RoundTrips& side) {
    const double ns = side.block();
    const int here = sched_getcpu();
    // Adds at most 1 for each block, when an end last ran on another CPU than this thread. An end
    // that is gone reads as -1 and counts too.
    result.acrossCpus +=
        std::any_of(side.ends.begin(), side.ends.end(), [&](pid_t end) { return LastCpu(end) != here; });
    return ns;
  };
  // The two blocks of a pair run back to back, so a slow change in the machine's speed affects
  // both and largely cancels in their ratio.
  for (int i = 0; i < pairs; ++i) {
    anchorNs.push_back(run(anchor));
    subjectNs.push_back(run(subject));
    ratios.push_back(subjectNs.back() / anchorNs.back());
  }
  result.ratio = Median(std::move(ratios));
  result.subjectNs = Median(std::move(subjectNs));
  result.anchorNs = Median(std::move(anchorNs));
  result.pairs = pairs;
  return result;
}

// Each id in ends is taken as a process here and all its threads are pinned, while Compare looks
// only at the thread with that id.
Comparison ComparePinned(const RoundTrips& subject, const RoundTrips& anchor, int pairs) {
  std::vector<pid_t> ends = subject.ends;
  ends.insert(ends.end(), anchor.ends.begin(), anchor.ends.end());
  // Must outlive the Compare call: its destructor gives the threads their CPUs back.
  PinnedToOneCpu pin(sched_getcpu(), ends);
  return Compare(subject, anchor, pairs);
}

void Report(benchmark::State& state, const std::string& name, const Comparison& free, const Comparison& pinned) {
  state.counters[name] = free.ratio;
  state.counters[name + "_pinned"] = pinned.ratio;
  state.counters["across_cpu"] = free.acrossCpus;
  state.counters["across_cpu_pinned"] = pinned.acrossCpus;
  // Two blocks for each pair, the total against which the across_cpu counts are to be read.
  state.counters["blocks"] = 2 * free.pairs;
  state.counters[name + "_us"] = free.subjectNs / 1000;
  state.counters["anchor_us"] = free.anchorNs / 1000;
}

// For a further subject in the same benchmark: every counter carries the name, so those set by
// Report, such as across_cpu and blocks, are not overwritten.
void ReportBeside(benchmark::State& state, const std::string& name, const Comparison& free, const Comparison& pinned) {
  state.counters[name] = free.ratio;
  state.counters[name + "_pinned"] = pinned.ratio;
  state.counters[name + "_across_cpu"] = free.acrossCpus;
  state.counters[name + "_across_cpu_pinned"] = pinned.acrossCpus;
}

// Adds the voluntary and nonvoluntary counts, whose labels both end in "ctxt_switches:". Only
// threads alive now are counted, and a process that is gone gives 0.
long ContextSwitches(pid_t process) {
  long switches = 0;
  for (pid_t thread : ThreadsOf(process)) {
    std::ifstream status("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.find("ctxt_switches:") != std::string::npos) switches += std::stol(line.substr(line.find(':') + 1));
  }
  return switches;
}

}  // namespace bench
