// The kernel object of a process: waitable, signalled when the process has ended.
#pragma once

#include "hu/waitable.h"

#include <memory>
#include <sys/types.h>

namespace hu {

class Process final : public Waitable, public std::enable_shared_from_this<Process> {
public:
  // pidfd: a pidfd of the process, owned from here on; child: whether we may reap it.
  Process(pid_t pid, int pidfd, bool child) : m_pid(pid), m_pidfd(pidfd), m_child(child) {}
  ~Process() override;

  // Starts the thread that sees the end of the process.
  void Watch();

  bool IsSignalled(DWORD) const override { return m_ended; }
  void OnLastHandleClosed() override;

  pid_t Pid() const { return m_pid; }
  bool Terminate(UINT exitCode);
  // False when the exit code cannot be known (a process that is not our child has ended).
  bool ExitCode(DWORD& code);

private:
  void Ended(DWORD exitCode);
  void ReapLocked();

  const pid_t m_pid;
  const int m_pidfd;
  const bool m_child;
  // --- kernel lock ---
  bool m_ended = false;
  bool m_reaped = false;
  bool m_handlesClosed = false;
  bool m_terminated = false;
  DWORD m_exitCode = 0;
  UINT m_terminateCode = 0;
};

// The process object of a child we started and still know, or one made for any process id.
std::shared_ptr<Process> ProcessById(pid_t pid);
// A process we started; kept so that OpenProcess finds the same object.
void RememberChild(const std::shared_ptr<Process>& process);

}  // namespace hu
