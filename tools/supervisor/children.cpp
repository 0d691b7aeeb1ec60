#include "children.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace supervisor {
namespace {

using std::chrono::steady_clock;

// Long enough for a program to write its last words and remove what it made; a program that
// takes longer is hung, and killed.
constexpr std::chrono::seconds kGrace{5};

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

// The mask and the SIGPIPE disposition the supervisor was given, which its programs get.
sigset_t g_givenMask;
struct sigaction g_givenPipe;

// The pids whose parent is the supervisor: its own children and whatever came to it as subreaper.
std::vector<pid_t> OwnChildren() {
  std::vector<pid_t> found;
  const pid_t self = getpid();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    std::getline(stat, text);
    // pid (name) state ppid ...: the name may hold spaces and parentheses, its last ')' ends it.
    const size_t end = text.rfind(')');
    if (end == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(text.c_str() + end + 1, " %c %d", &state, &parent) == 2 && parent == self)
      found.push_back(std::stoi(name));
  }
  return found;
}

}  // namespace

Children::Children() {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // A stamper or a terminal that went away is a failed write, not the supervisor's end.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &g_givenPipe);
  const sigset_t stops = StopSignals();
  sigprocmask(SIG_BLOCK, &stops, &g_givenMask);
  m_signals = signalfd(-1, &stops, SFD_CLOEXEC);
}

Children::~Children() {
  if (m_signals >= 0) close(m_signals);
}

pid_t Children::Start(const Launch& launch) {
  std::vector<std::string> args = launch.argv;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The child's word that it could not become the program; silence is its exec.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only what is safe between fork and exec from here on.
    setpgid(0, 0);
    // The supervisor may have died before the death signal was asked for: then it never comes.
    if (launch.endsWithSupervisor && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)) _exit(127);
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0 && null != STDIN_FILENO) dup2(null, STDIN_FILENO);
    if (launch.errors >= 0) dup2(launch.errors, STDERR_FILENO);
    for (const auto& [from, to] : launch.descriptors) {
      if (from == to)
        fcntl(to, F_SETFD, 0);
      else
        dup2(from, to);
    }
    sigprocmask(SIG_SETMASK, &g_givenMask, nullptr);
    sigaction(SIGPIPE, &g_givenPipe, nullptr);
    execvp(argv[0], argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t told = write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return -1;
  }
  setpgid(pid, pid);  // the child's own call or this one, whichever comes first
  int error = 0;
  ssize_t n;
  while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof error)) {
    waitpid(pid, nullptr, 0);
    errno = error;
    return -1;
  }
  return pid;
}

Event Children::Next(Deadline deadline, int watched) {
  for (;;) {
    if (!m_ended.empty()) {
      const Event ended = m_ended.front();
      m_ended.pop_front();
      return ended;
    }
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - steady_clock::now()).count();
      if (left <= 0) return {Event::Kind::Deadline};
      timeout = static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    pollfd fds[2] = {{m_signals, POLLIN, 0}, {watched, POLLIN, 0}};
    const int ready = poll(fds, watched >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {Event::Kind::Deadline};
    if (watched >= 0 && fds[1].revents != 0) return {Event::Kind::Readable};
    signalfd_siginfo info{};
    if (read(m_signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    if (info.ssi_signo != SIGCHLD) return {Event::Kind::Stop, 0, 0, static_cast<int>(info.ssi_signo)};
    Collect();
  }
}

bool Children::Collect() {
  for (;;) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return pid == 0;
    m_ended.push_back({Event::Kind::Ended, pid, status});
  }
}

bool Children::WaitForNone(Deadline deadline) {
  while (Collect()) {
    if (Next(deadline).kind == Event::Kind::Deadline) return false;
  }
  m_ended.clear();
  return true;
}

void Children::EndAll(const std::vector<pid_t>& groups, pid_t last) {
  for (const pid_t group : groups)
    if (group > 0) kill(-group, SIGTERM);
  // What still runs after the grace is killed; the stamper, unless it is the one left, should a
  // program that escaped every group hold its input.
  for (bool stamperToo = false; !WaitForNone(steady_clock::now() + kGrace); stamperToo = true) {
    for (const pid_t group : groups)
      if (group > 0) kill(-group, SIGKILL);
    for (const pid_t child : OwnChildren())
      if (child != last || stamperToo) kill(child, SIGKILL);
  }
}

std::string SignalName(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation ? "SIG" + std::string(abbreviation) : "signal " + std::to_string(signal);
}

std::string EndedHow(const std::string& name, int status) {
  if (WIFSIGNALED(status)) return name + " was ended by signal " + SignalName(WTERMSIG(status));
  return name + " ended with status " + std::to_string(WEXITSTATUS(status));
}

int ExitCodeOf(int status) { return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status); }

}  // namespace supervisor
