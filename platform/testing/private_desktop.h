// A window server of the test's or benchmark's own on a fresh folder, which this process and the
// programs started on it share, as the shell and its programs share the device's.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace hu::testing {

class PrivateDesktop {
public:
  // Starts `winserver --display none` on a fresh folder (also the device root of the programs
  // started on it), names it in HU_DESKTOP so that this process links to it on first use, and
  // waits until it listens. A test program that registers messages in static objects makes it
  // ahead of them: the message registry is chosen on first use.
  PrivateDesktop();
  ~PrivateDesktop();
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

  // Starts a program on this desktop; it never outlives this process and is killed at the end.
  pid_t Spawn(const std::vector<std::string>& args);
  const std::string& Folder() const { return m_folder; }
  std::string SocketPath() const { return m_folder + "/desktop/socket"; }
  pid_t ServerProcess() const { return m_children.front(); }
  // CPU time the window server has used so far (user and system), in milliseconds.
  double ServerCpuMs() const;

private:
  std::string m_folder;
  std::vector<pid_t> m_children;
};

}  // namespace hu::testing
