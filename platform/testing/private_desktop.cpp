#include "private_desktop.h"

#include "build_tree.h"
#include "desktop_listening.h"
#include "desktop_program.h"
#include "wait_for.h"

#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hu::testing {

PrivateDesktop::PrivateDesktop() {
  m_folder = (std::filesystem::temp_directory_path() / "hu-desktop-XXXXXX").string();
  if (!mkdtemp(m_folder.data())) std::abort();
  setenv("HU_DESKTOP", (m_folder + "/desktop").c_str(), 1);
  Spawn({BuildProgram("winserver").string(), "--display", "none"});
  // A real process needs real time to come up; bounded at 20 s.
  WaitFor([&] { return DesktopListening(SocketPath()); }, std::chrono::seconds(20), std::chrono::milliseconds(10));
}

PrivateDesktop::~PrivateDesktop() {
  for (pid_t pid : m_children) kill(pid, SIGKILL);
  for (pid_t pid : m_children) waitpid(pid, nullptr, 0);
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

pid_t PrivateDesktop::Spawn(const std::vector<std::string>& args) {
  // Everything the child needs is made before the fork: it only sets its end and starts the program.
  const std::vector<std::string> env = DesktopEnvironment(m_folder + "/desktop", m_folder);
  const std::vector<char*> argv = NullEnded(args), envp = NullEnded(env);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a program that crashed
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (pid <= 0) std::abort();
  m_children.push_back(pid);
  return pid;
}

double PrivateDesktop::ServerCpuMs() const {
  std::ifstream stat("/proc/" + std::to_string(m_children.front()) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);  // utime and stime
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace hu::testing
