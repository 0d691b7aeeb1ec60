/*
 * Starts an Xvfb server and drives it with xdotool, each run through /bin/sh with just the
 * variables passed to it. The constructor polls the file where the server writes its display
 * number; that number, kept in m_display, goes to each xdotool call as DISPLAY. What xdotool
 * prints comes back through files in the test's folder, read after it has ended.
 */
#include "xvfb_desktop.h"

#include "desktop_program.h"
#include "wait_for.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace hu::testing {
namespace {

bool Installed(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string Path() {
  const char* path = std::getenv("PATH");
  return std::string("PATH=") + (path ? path : "/usr/bin:/bin");
}

// The commands given here begin with exec, so the pid becomes the program's own and a signal or
// wait reaches it, not a shell.
pid_t Shell(const std::string& command, const std::vector<std::string>& env) {
  std::vector<std::string> args = {"/bin/sh", "-c", command};
  std::vector<char*> argv = NullEnded(args), envp = NullEnded(env);
  pid_t pid = -1;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// -1 also stands for a program ended by a signal, which has no exit status.
int Status(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

XvfbDesktop::XvfbDesktop(const std::filesystem::path& folder, int width, int height) : m_folder(folder) {
  if (!Installed("Xvfb") || !Installed("xdotool")) return;
  const std::filesystem::path number = folder / "xvfb-display.txt";
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  m_pid = Shell("exec Xvfb -displayfd 3 -nolisten tcp -screen 0 " + screen + " 3>" + number.string() + " 2>/dev/null",
                {Path()});
  if (m_pid < 0) return;
  // Xvfb writes its number once it takes connections; a busy machine may take a while. An Xvfb
  // that ended gives no desktop.
  WaitFor(
      [&] {
        // Not 0 means the server has ended or cannot be waited for: polling stops with m_display
        // empty, so Running() is false.
        if (waitpid(m_pid, nullptr, WNOHANG) != 0) return true;
        std::ifstream in(number);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // A number counts once its line end is there: "9" may be the start of "99\n", which gives
        // ":99".
        const size_t end = text.find('\n');
        if (end != std::string::npos) m_display = ":" + text.substr(0, end);
        return end != std::string::npos;
      },
      std::chrono::seconds(30));
}

XvfbDesktop::~XvfbDesktop() {
  // Without a server m_pid is -1, and kill(-1) would signal every process the user may signal.
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  Status(m_pid);
}

int XvfbDesktop::Xdotool(const std::string& arguments, const std::string& out) const {
  const std::string into = out.empty() ? "" : " > " + out;
  const pid_t pid = Shell("exec xdotool " + arguments + into, {Setting(), Path()});
  return pid < 0 ? -1 : Status(pid);
}

std::string XvfbDesktop::ShownWindow(const std::string& title, pid_t process) const {
  // --all asks for a window matching both pid and title; xdotool otherwise accepts either.
  const std::string of = process > 0 ? " --all --pid " + std::to_string(process) : "";
  const std::string file = (m_folder / ("xvfb-window-" + std::to_string(process) + ".txt")).string();
  // Each look starts a shell and xdotool: looked at a few times a second, not more, so that the
  // looks do not keep a busy machine from the server they wait for.
  if (!WaitFor([&] { return Xdotool("search --onlyvisible" + of + " --name '" + title + "'", file) == 0; },
               std::chrono::seconds(60), std::chrono::milliseconds(50)))
    return {};
  std::string window;
  std::ifstream(file) >> window;
  return window;
}

std::string XvfbDesktop::WindowSize(const std::string& window) const {
  const std::string file = (m_folder / "xvfb-geometry.txt").string();
  if (Xdotool("getwindowgeometry " + window, file) != 0) return {};
  std::ifstream in(file);
  // Takes the word after the label: "Geometry: 800x600" gives "800x600".
  for (std::string word; in >> word;)
    if (word == "Geometry:" && in >> word) return word;
  return {};
}

}  // namespace hu::testing
