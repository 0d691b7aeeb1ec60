// This test program works through a window server of its own, as the shell does on the device,
// so that the programs it starts share its windows. The server has to listen before any static
// object registers a message (the registry is chosen on first use), so it starts ahead of them.
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/testing/desktop_listening.h"

namespace {

namespace fs = std::filesystem;

class PrivateDesktop {
public:
  PrivateDesktop() {
    std::string pattern = (fs::temp_directory_path() / "hu-home-XXXXXX").string();
    m_folder = mkdtemp(pattern.data());
    const std::string desktop = (m_folder / "desktop").string();
    setenv("HU_DESKTOP", desktop.c_str(), 1);
    m_server = fork();
    if (m_server == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test program that crashed
      execl(HU_BIN_DIR "/winserver", "winserver", "--display", "none", static_cast<char*>(nullptr));
      _exit(127);
    }
    // A real process needs real time to come up; bounded at 20 s.
    for (int i = 0; i < 2000 && !hu::testing::DesktopListening(desktop + "/socket"); ++i) usleep(10000);
  }
  ~PrivateDesktop() {
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }

private:
  fs::path m_folder;
  pid_t m_server = -1;
};

__attribute__((init_priority(101))) PrivateDesktop g_desktop;

}  // namespace
