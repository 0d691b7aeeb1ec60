/*
 * Follows processes through pidfds, which keep naming the same process even if its pid is used
 * again. Watch starts a detached thread that waits for the end and passes the code to Ended, which
 * records it under the kernel lock and wakes the waiters. A child is reaped once it has ended and
 * its last handle is closed, by whichever of Ended and OnLastHandleClosed comes second.
 * ProcessById prefers a remembered child to a new object.
 */
#include "process_object.h"

#include "win/kernel.h"

#include <mutex>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace hu {
namespace {

// Weak pointers, so that the map keeps no process object alive; byPid is used only under lock.
struct Children {
  std::mutex lock;
  std::unordered_map<pid_t, std::weak_ptr<Process>> byPid;
};

Children& TheChildren() {
  static auto* children = new Children;
  return *children;
}

}  // namespace

Process::~Process() {
  if (m_pidfd >= 0) ::close(m_pidfd);
}

void Process::Watch() {
  // The watcher keeps the object alive until the process ends.
  std::thread([self = shared_from_this()] {
    DWORD code = 0;
    if (self->m_child) {
      // WNOWAIT leaves the child a zombie: its pid stays reserved until our handles are closed.
      siginfo_t info{};
      while (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(self->m_pidfd), &info, WEXITED | WNOWAIT) != 0 &&
             errno == EINTR) {}
      // An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 128 + 9 = 137.
      code =
          info.si_code == CLD_EXITED ? static_cast<DWORD>(info.si_status) : 128u + static_cast<DWORD>(info.si_status);
    } else {
      // A pidfd turns readable when its process ends, but tells no exit code: code stays 0 and
      // ExitCode refuses to report it.
      pollfd p{self->m_pidfd, POLLIN, 0};
      while (poll(&p, 1, -1) < 0 && errno == EINTR) {}
    }
    self->Ended(code);
  }).detach();
}

void Process::Ended(DWORD exitCode) {
  auto lock = LockKernel();
  m_ended = true;
  m_exitCode = m_terminated ? m_terminateCode : exitCode;
  WakeWaiters();
  if (m_handlesClosed) ReapLocked();
}

void Process::OnLastHandleClosed() {
  auto lock = LockKernel();
  m_handlesClosed = true;
  if (m_ended) ReapLocked();
}

// Call with the kernel lock held; WNOHANG keeps the wait from blocking under it.
void Process::ReapLocked() {
  if (!m_child || m_reaped) return;
  m_reaped = true;
  siginfo_t info{};
  waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(m_pidfd), &info, WEXITED | WNOHANG);
}

bool Process::Terminate(UINT exitCode) {
  {
    auto lock = LockKernel();
    if (m_ended) return true;
    // The first caller's code wins. It is stored before the signal goes out, so that Ended finds
    // it in place of 137.
    if (!m_terminated) {
      m_terminated = true;
      m_terminateCode = exitCode;
    }
  }
  return syscall(SYS_pidfd_send_signal, m_pidfd, SIGKILL, nullptr, 0) == 0;
}

bool Process::ExitCode(DWORD& code) {
  auto lock = LockKernel();
  if (!m_ended) {
    code = STILL_ACTIVE;
    return true;
  }
  code = m_exitCode;
  return m_child;
}

void RememberChild(const std::shared_ptr<Process>& process) {
  std::lock_guard<std::mutex> g(TheChildren().lock);
  std::erase_if(TheChildren().byPid, [](const auto& entry) { return entry.second.expired(); });
  TheChildren().byPid[process->Pid()] = process;
}

std::shared_ptr<Process> ProcessById(pid_t pid) {
  {
    std::lock_guard<std::mutex> g(TheChildren().lock);
    auto it = TheChildren().byPid.find(pid);
    if (it != TheChildren().byPid.end())
      if (auto known = it->second.lock()) return known;
  }
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return nullptr;
  auto process = std::make_shared<Process>(pid, pidfd, false);
  process->Watch();
  return process;
}

}  // namespace hu
