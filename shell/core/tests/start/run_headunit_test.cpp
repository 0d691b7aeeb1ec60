// `make run` (scripts/run-headunit) stopped as a person stops it: nothing it started, nor any
// program the shell started, keeps running.
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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

// HU_MCU_LOG logs the serial line both ways, a line a frame with its time; `mcusim ctl log`
// shows the last ones. The set ends when the window server does, as when its window is closed.
TEST_F(RunHeadUnit, TheSerialLineIsLoggedOnRequestAndTheSetEndsWithTheWindowServer) {
  const fs::path log = m_dir / "serial.log";
  const std::vector<std::string> env = {"HU_ROOT=" + Device().string(), "HU_DESKTOP=" + Desktop().string(),
                                        "HU_MCU_LOG=" + log.string(), std::string("PATH=") + getenv("PATH")};
  e2e::Program script("/bin/bash", {std::string(HU_SOURCE_DIR) + "/scripts/run-headunit", HU_BINARY_DIR}, env);
  const auto logged = [&](const std::string& frame) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.size() > 13 && line[2] == ':' && line[8] == '.' && line.substr(13) == frame) return true;
    return false;
  };
  EXPECT_TRUE(e2e::WaitUntil([&] { return logged("< 55 02 10 01 ED"); })) << "the shell's start poll";
  EXPECT_TRUE(e2e::WaitUntil([&] { return logged("> 55 03 10 10 01 DC"); })) << "the MCU's home mode";
  const std::string answer = (m_dir / "answer.txt").string();
  ASSERT_EQ(e2e::Program(e2e::Bin("mcusim"), {"ctl", "log", "500"}, env, answer).Wait(), 0);
  std::ifstream in(answer);
  const std::string shown((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(shown.find(" < 55 02 10 01 ED\n"), std::string::npos) << shown;

  pid_t server = 0;
  for (pid_t pid : ProcessesOfDesktop(Desktop())) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name == "winserver") server = pid;
  }
  ASSERT_GT(server, 0);
  kill(server, SIGTERM);  // what the window's close button does
  EXPECT_TRUE(e2e::WaitUntil([&] { return !script.Running(); }));
  EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
}

// Every `build/bin/winctl`, `btsim` and `sdcard` command the README shows runs as written
// against a running set, each once and in the README's order (a placeholder such as X or FILE is
// not a command to copy; the card folder is made first, as the README says). The one example that
// answers with an error before anything was done says so in the README.
TEST_F(RunHeadUnit, EveryToolExampleOfTheReadmeRunsAsWritten) {
  const fs::path card = m_dir / "card";
  fs::create_directories(card);
  std::ofstream(card / "some.mp3") << "ID3";
  std::ifstream readme(std::string(HU_SOURCE_DIR) + "/README.md");
  const std::string text((std::istreambuf_iterator<char>(readme)), {});
  const std::regex example(R"(build/bin/((winctl|btsim|sdcard)( [^ `#\n]+)*))");
  const std::regex placeholder(R"(\b[A-Z]+\b)");
  std::vector<std::string> commands;
  for (std::sregex_iterator at(text.begin(), text.end(), example), end; at != end; ++at) {
    const std::string command = (*at)[1].str();
    if (!std::regex_search(command, placeholder) && std::find(commands.begin(), commands.end(), command) == commands.end())
      commands.push_back(command);
  }
  ASSERT_GE(commands.size(), 8u);
  ASSERT_NE(text.find("`winctl touchpanel calibration` says none is installed"), std::string::npos);

  const std::vector<std::string> env = {"HU_ROOT=" + Device().string(), "HU_DESKTOP=" + Desktop().string(),
                                        std::string("PATH=") + getenv("PATH")};
  e2e::Program script("/bin/bash", {std::string(HU_SOURCE_DIR) + "/scripts/run-headunit", HU_BINARY_DIR}, env);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::Program(e2e::Bin("winctl"), {"wait-window", "Dialog", "5"}, env).Wait() == 0; }));
  ASSERT_TRUE(e2e::WaitUntil([&] { return fs::exists(Desktop() / "btsim.sock"); })) << "the phone program's stack";
  const std::string answer = (m_dir / "answer.txt").string();
  for (std::string command : commands) {
    if (const size_t home = command.find("~/card"); home != std::string::npos) command.replace(home, 6, card.string());
    const int code = e2e::Program("/bin/sh", {"-c", "exec " + std::string(HU_BIN_DIR) + "/" + command + " > " + answer + " 2>&1"}, env).Wait();
    std::ifstream in(answer);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    if (command == "winctl touchpanel calibration")
      EXPECT_EQ(said, "winctl: no calibration installed\n");
    else
      EXPECT_EQ(code, 0) << command << ": " << said;
  }
  kill(script.Pid(), SIGTERM);
  script.Wait();
  EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
}

// A desktop named by DISPLAY that cannot be reached is an error that says so, and nothing runs;
// HU_DISPLAY=none asks for the headless screen instead.
TEST_F(RunHeadUnit, ADisplayWithoutADesktopIsAnErrorUnlessHeadlessIsAskedFor) {
  const std::string out = (m_dir / "out.txt").string();
  const std::string run = "exec /bin/bash " + std::string(HU_SOURCE_DIR) + "/scripts/run-headunit " + HU_BINARY_DIR +
                          " > " + out + " 2>&1";
  std::vector<std::string> env = {"HU_ROOT=" + Device().string(), "HU_DESKTOP=" + Desktop().string(),
                                  "DISPLAY=:97", std::string("PATH=") + getenv("PATH")};
  e2e::Program failing("/bin/sh", {"-c", run}, env);
  EXPECT_EQ(failing.Wait(), 1);
  std::ifstream in(out);
  const std::string said((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(said.find("winserver: no window on the desktop (DISPLAY=:97"), std::string::npos) << said;
  EXPECT_NE(said.find("the window server did not start"), std::string::npos) << said;
  EXPECT_TRUE(ProcessesOfDesktop(Desktop()).empty());

  env.push_back("HU_DISPLAY=none");
  e2e::Program headless("/bin/bash", {std::string(HU_SOURCE_DIR) + "/scripts/run-headunit", HU_BINARY_DIR}, env);
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::Program(e2e::Bin("winctl"), {"wait-window", "Dialog", "5"}, env).Wait() == 0; }));
  kill(headless.Pid(), SIGTERM);
  headless.Wait();
  EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
}

}  // namespace
