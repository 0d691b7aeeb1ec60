// `make run` (scripts/run-headunit) stopped as a person stops it: nothing it started, nor any
// program the shell started, keeps running.
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/testing/device_processes.h"

namespace {

namespace fs = std::filesystem;

// What the script and the shell started: the processes whose environment names this desktop.
std::vector<pid_t> ProcessesOfDesktop(const fs::path& desktop) {
  return hu::testing::ProcessesWith("HU_DESKTOP=" + desktop.string());
}

class RunHeadUnit : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hu-run-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    fs::copy(HU_DEVICE_IMAGE_DIR, Device(), fs::copy_options::recursive);
  }
  void TearDown() override {
    hu::testing::EndProgramsOfTheDevice(Device());
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  fs::path Device() const { return m_dir / "device"; }
  fs::path Desktop() const { return m_dir / "desktop"; }

  fs::path m_dir;
};

TEST_F(RunHeadUnit, StoppedByASignalItEndsEveryProgramItAndTheShellStarted) {
  const std::vector<std::string> env = {"HU_ROOT=" + Device().string(), "HU_DESKTOP=" + Desktop().string(),
                                        std::string("PATH=") + getenv("PATH")};
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    e2e::Program script("/bin/bash", {std::string(HU_SOURCE_DIR) + "/scripts/run-headunit", HU_BINARY_DIR}, env);
    // The script, the server, the MCU, the shell and the phone program the shell starts.
    ASSERT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).size() >= 5; }));
    kill(script.Pid(), signal);
    EXPECT_NE(script.Wait(), 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
  }
}

// A window server killed outright leaves its socket file behind. The next run starts its programs
// only once the new server has put its own socket in place: none of them finds the dead one's and
// ends.
TEST_F(RunHeadUnit, ASocketLeftByAServerThatDiedIsReplacedBeforeTheProgramsStart) {
  fs::create_directories(Desktop());
  fs::permissions(Desktop(), fs::perms::owner_all, fs::perm_options::replace);
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (Desktop() / "socket").c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(stale);  // the file stays, with nobody listening

  const std::vector<std::string> env = {"HU_ROOT=" + Device().string(), "HU_DESKTOP=" + Desktop().string(),
                                        std::string("PATH=") + getenv("PATH")};
  e2e::Program script("/bin/bash", {std::string(HU_SOURCE_DIR) + "/scripts/run-headunit", HU_BINARY_DIR}, env);
  // winctl finds no server until the new one listens: it is asked again until it does.
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::Program(e2e::Bin("winctl"), {"wait-window", "Dialog", "5"}, env).Wait() == 0; }))
      << "the shell's window";
  EXPECT_TRUE(script.Running());
  kill(script.Pid(), SIGTERM);
  script.Wait();
  EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
}

// The phone program runs over the stand-in stack: the phone of the default settings, or the one
// BTSIM_SCENARIO names.
TEST_F(RunHeadUnit, ThePhoneProgramRunsOverTheStandInStackWithTheDefaultPhoneOrTheOneNamed) {
  const std::string data = std::string(HU_SOURCE_DIR) + "/data/btsim/";
  for (const std::string scenario : {"", "empty.phone"}) {
    SCOPED_TRACE(scenario);
    std::vector<std::string> env = {"HU_ROOT=" + Device().string(), "HU_DESKTOP=" + Desktop().string(),
                                    std::string("PATH=") + getenv("PATH")};
    if (!scenario.empty()) env.push_back("BTSIM_SCENARIO=" + data + scenario);
    const fs::path log = m_dir / "btsim.log";  // beside the desktop folder
    fs::remove(log);
    e2e::Program script("/bin/bash", {std::string(HU_SOURCE_DIR) + "/scripts/run-headunit", HU_BINARY_DIR}, env);
    const std::string expected = "start " + data + (scenario.empty() ? "paired.phone" : scenario);
    EXPECT_TRUE(e2e::WaitUntil([&] {
      std::ifstream in(log);
      std::string first;
      std::getline(in, first);
      return first.rfind(expected, 0) == 0;
    }));
    kill(script.Pid(), SIGTERM);
    script.Wait();
    EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
  }
}

}  // namespace
