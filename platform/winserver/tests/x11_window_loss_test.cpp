// The server's window on an X desktop (Xvfb) taken away from outside while nothing draws: the
// server hears of the window's end itself and ends as when the window is closed, with 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/testing/desktop_program.h"
#include "platform/testing/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Polls what another process makes true; gives up after 20 s.
template <class Condition>
bool WaitFor(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

pid_t Shell(const std::string& command, const std::vector<std::string>& settings, const fs::path& root) {
  return hu::testing::SpawnOnDesktop({"/bin/sh", "-c", command}, (root / "desktop").string(), root.string(), settings);
}

int Status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(X11WindowLoss, TheWindowDestroyedWhileTheScreenStandsStillEndsTheServerWithZero) {
#if defined(__SANITIZE_ADDRESS__)
  // SDL's video start on a desktop loads the desktop's libraries, which lose blocks the leak check
  // then names; the headless screen runs under the sanitizers everywhere else.
  GTEST_SKIP() << "the desktop libraries SDL loads leak";
#endif
  hu::testing::TempDeviceRoot root;
  const fs::path number = root.Path() / "display.txt";
  const pid_t desktop =
      Shell("exec Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>" + number.string() + " 2>/dev/null", {},
            root.Path());
  ASSERT_TRUE(WaitFor([&] { return Text(number).find('\n') != std::string::npos; })) << "a desktop";
  const std::string display = "DISPLAY=:" + Text(number).substr(0, Text(number).find('\n'));
  const pid_t server = hu::testing::SpawnOnDesktop({std::string(HU_BIN_DIR) + "/winserver", "--display", "sdl"},
                                                   (root.Path() / "desktop").string(), root.Path().string(), {display});
  const fs::path window = root.Path() / "window.txt";
  // No program runs: once its first frame is shown the server makes no request of the window.
  ASSERT_TRUE(WaitFor([&] {
    return Status(Shell("exec xdotool search --name 'head unit' > " + window.string(), {display}, root.Path())) == 0;
  }));
  ASSERT_EQ(Status(Shell("exec xdotool windowclose " + Text(window), {display}, root.Path())), 0);
  EXPECT_EQ(Status(server), 0);
  kill(desktop, SIGTERM);
  Status(desktop);
}

}  // namespace
