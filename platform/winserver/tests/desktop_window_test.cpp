// The server's window on an X desktop of the test's own (Xvfb), acted on with xdotool as a person
// at the desktop would: taken away at any moment, the server ends as when the window is closed,
// with 0; scaled and resized, a click is the touch at the panel's pixel under it.
#include "platform/testing/build_tree.h"
#include "platform/testing/desktop_program.h"
#include "platform/testing/temp_device_root.h"
#include "platform/testing/test_programs.h"
#include "platform/testing/wait_for.h"
#include "platform/testing/xvfb_desktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using hu::testing::WaitFor;

namespace fs = std::filesystem;

// The server's exit status; 128 and the signal's number for a server a signal ended, as a shell
// tells it.
int Status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DesktopWindow : public ::testing::Test {
protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    // SDL's video start on a desktop loads the desktop's libraries, which lose blocks the leak
    // check then names; the headless screen runs under the sanitizers everywhere else.
    GTEST_SKIP() << "the desktop libraries SDL loads leak";
#endif
    if (!m_desktop.Running()) GTEST_SKIP() << "no Xvfb or xdotool";
  }
  void TearDown() override {
    for (pid_t pid : m_running) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // A server with its window on the desktop, HU_SCALE set when scale is named; on its own device
  // desktop folder when one is named.
  pid_t StartServer(const std::string& scale = {}, const std::string& desktop = {}) {
    std::vector<std::string> settings = {m_desktop.Setting()};
    if (!scale.empty()) settings.push_back("HU_SCALE=" + scale);
    return Spawn({hu::testing::BuildProgram("winserver").string(), "--display", "sdl"}, settings, desktop);
  }
  pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& settings = {},
              const std::string& desktop = {}) {
    const pid_t pid =
        hu::testing::SpawnOnDesktop(args, desktop.empty() ? Desktop() : desktop, m_root.Path().string(), settings);
    EXPECT_GT(pid, 0);
    m_running.push_back(pid);
    return pid;
  }
  int Wait(pid_t pid) {
    std::erase(m_running, pid);
    return Status(pid);
  }
  std::string Desktop() const { return (m_root.Path() / "desktop").string(); }
  bool Exists(const std::string& name) const { return fs::exists(m_root.Path() / name); }
  hu::testing::TempDeviceRoot m_root;
  hu::testing::XvfbDesktop m_desktop{m_root.Path(), 1920, 1080};
  std::vector<pid_t> m_running;
};

TEST_F(DesktopWindow, TheWindowDestroyedWhileTheScreenStandsStillEndsTheServerWithZero) {
  const pid_t server = StartServer();
  // No program runs: once its first frame is shown the server makes no request of the window.
  const std::string window = m_desktop.ShownWindow("head unit");
  ASSERT_FALSE(window.empty());
  ASSERT_EQ(m_desktop.Xdotool("windowclose " + window), 0);
  EXPECT_EQ(Wait(server), 0);
}

// Closed the moment the desktop knows of it, while the server still makes it and before it shows:
// every time, the server ends with 0 rather than with Xlib's report of a failed request.
TEST_F(DesktopWindow, TheWindowClosedAtOnceEndsTheServerWithZero) {
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    const pid_t server = StartServer();
    bool closed = false;
    EXPECT_TRUE(WaitFor([&] {
      closed = m_desktop.Xdotool("search --name 'head unit' windowclose 2>/dev/null") == 0;
      return closed || waitpid(server, nullptr, WNOHANG) != 0;
    }));
    EXPECT_TRUE(closed) << "the window was there to close";
    EXPECT_EQ(Wait(server), 0);
  }
}

// HU_SCALE's factor, whole or fractional, gives the window's size; one it does not know gives the
// panel's own, with a line on the terminal.
TEST_F(DesktopWindow, TheWindowOpensAtTheFactorOfHuScale) {
  const std::pair<const char*, const char*> cases[] = {{"", "800x480"},    {"2", "1600x960"},  {"1.5", "1200x720"},
                                                       {"0.5", "400x240"}, {"1,5", "800x480"}, {"20", "800x480"}};
  // Every server at once, each with a device desktop of its own: a window's start on the desktop
  // is what takes the time.
  std::vector<pid_t> servers;
  for (const auto& [scale, size] : cases)
    servers.push_back(StartServer(scale, Desktop() + "-" + std::to_string(servers.size())));
  for (size_t i = 0; i < servers.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    const std::string window = m_desktop.ShownWindow("head unit", servers[i]);
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(m_desktop.WindowSize(window), cases[i].second);
    kill(servers[i], SIGTERM);
    EXPECT_EQ(Wait(servers[i]), 0);
  }
}

// Twice the panel's size, then resized by hand to a taller shape: a click is the touch at the
// panel's pixel under it, in the window's client coordinates, whatever the window's size.
TEST_F(DesktopWindow, AScaledOrResizedWindowMapsAClickToThePanelsPixel) {
  StartServer("2");
  const std::string window = m_desktop.ShownWindow("head unit");
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(m_desktop.WindowSize(window), "1600x960");
  Spawn({hu::testing::TestProgram("hu_winapp").string(), "window", "Target", "00FF00", "100", "100", "300", "300"});
  ASSERT_TRUE(WaitFor([&] { return Exists("painted-Target"); }));
  struct Click {
    int width, height;  // the window's size
    int x, y;           // in the window
  };
  // The panel's (150, 160) is the window's own place, doubled, and in the taller window the
  // picture is 1000 x 600 with a bar of 180 above it.
  for (const Click& c : {Click{1600, 960, 300, 320}, Click{1000, 960, 188, 380}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_EQ(
        m_desktop.Xdotool("windowsize " + window + " " + std::to_string(c.width) + " " + std::to_string(c.height)), 0);
    ASSERT_TRUE(WaitFor(
        [&] { return m_desktop.WindowSize(window) == std::to_string(c.width) + "x" + std::to_string(c.height); }));
    fs::remove(m_root.Path() / "tap-Target");
    ASSERT_EQ(m_desktop.Xdotool("mousemove --window " + window + " " + std::to_string(c.x) + " " + std::to_string(c.y) +
                                " click 1"),
              0);
    ASSERT_TRUE(WaitFor([&] { return Exists("tap-Target"); }));
    EXPECT_TRUE(WaitFor([&] { return m_root.Read("tap-Target") == "50 60"; })) << m_root.Read("tap-Target");
  }
}

}  // namespace
