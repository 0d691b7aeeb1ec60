// Modes end to end: the window server, the MCU simulator and the shell as real processes; the
// MCU enters modes (`mcusim ctl mode N`) and winctl shows which programs' windows stand where.
//
// The shell reaches its mode switch through its MCU port and its window procedure, which other
// areas of the main window build; while either is still scaffolding the test is skipped.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class Program {
public:
  Program(const std::string& path, std::vector<std::string> args, const std::vector<std::string>& env,
          const std::string& out = {}) {
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()), 0) << path;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      Wait();
    }
  }
  int Wait() {
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  pid_t m_pid = -1;
};

std::string Bin(const char* name) { return std::string(HU_BIN_DIR) + "/" + name; }

// Real processes need real time: every wait is bounded and polls what a person would see.
bool WaitUntil(const std::function<bool()>& done, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// One line of `winctl windows`, top of the z-order first.
struct Listed {
  std::string pid, className, title;
  bool visible = false;
  std::string rect;  // "l,t,r,b"
};

class ModesEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hu-modes-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    fs::copy(HU_DEVICE_IMAGE_DIR, m_dir / "device", fs::copy_options::recursive);
    m_env = {"HU_ROOT=" + (m_dir / "device").string(), "HU_DESKTOP=" + (m_dir / "desktop").string()};
    m_server = std::make_unique<Program>(Bin("winserver"), std::vector<std::string>{"--display", "none"}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(m_dir / "desktop" / "socket"); }, 10));
    m_mcu = std::make_unique<Program>(Bin("mcusim"), std::vector<std::string>{"--log", Log().string()}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(m_dir / "device" / "dev" / "mcusim.sock"); }, 10));
    m_orvane = std::make_unique<Program>(Bin("Orvane"), std::vector<std::string>{}, m_env);
    ASSERT_EQ(Winctl({"wait-window", "Dialog", "20"}), 0);
    // The shell has its port open once it polls the MCU.
    ASSERT_TRUE(WaitUntil([&] { return LogCount("< 55 02 10 01") > 0; }, 10));
  }
  void TearDown() override {
    m_orvane.reset();
    EndProgramsOfTheDevice();
    m_mcu.reset();
    m_server.reset();
    std::error_code ignored;
    if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
  }

  // The programs the shell started from the device copy end with the test.
  void EndProgramsOfTheDevice() const {
    const std::string device = (m_dir / "device").string() + "/";
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string program;
      std::getline(std::ifstream(entry.path() / "cmdline"), program, '\0');
      if (program.rfind(device, 0) == 0) kill(std::stoi(name), SIGKILL);
    }
  }

  fs::path Log() const { return m_dir / "mcu.log"; }
  int Winctl(std::vector<std::string> args, const std::string& out = {}) {
    return Program(Bin("winctl"), std::move(args), m_env, out).Wait();
  }
  int Mode(int mode) { return Program(Bin("mcusim"), {"ctl", "mode", std::to_string(mode)}, m_env).Wait(); }

  int LogCount(const std::string& prefix) const {
    std::ifstream in(Log());
    int count = 0;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) ++count;
    return count;
  }

  std::vector<Listed> Windows() {
    const std::string file = (m_dir / "windows.txt").string();
    std::vector<Listed> out;
    if (Winctl({"windows"}, file) != 0) return out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      // 0xHWND PID "class" "title" visible|hidden l,t,r,b
      std::istringstream words(line);
      Listed w;
      std::string hwnd, state;
      words >> hwnd >> w.pid;
      words.ignore(2);
      std::getline(words, w.className, '"');
      words.ignore(2);
      std::getline(words, w.title, '"');
      words >> state >> w.rect;
      w.visible = state == "visible";
      out.push_back(w);
    }
    return out;
  }
  std::vector<Listed> WindowsTitled(const std::string& title) {
    std::vector<Listed> out;
    for (const Listed& w : Windows())
      if (w.title == title) out.push_back(w);
    return out;
  }
  // The title of the topmost visible window.
  std::string Front() {
    for (const Listed& w : Windows())
      if (w.visible) return w.title;
    return {};
  }

  fs::path m_dir;
  std::vector<std::string> m_env;
  std::unique_ptr<Program> m_server, m_mcu, m_orvane;
};

TEST_F(ModesEndToEnd, TheGameComesToTheFrontOnItsModeAndHomeClosesIt) {
  ASSERT_EQ(Mode(40), 0);
  EXPECT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 28") == 1; }, 10)) << "the shell reports mode 40";
  ASSERT_TRUE(WaitUntil([&] { return Front() == "Lumora"; }, 20)) << "the game shows in front";

  ASSERT_EQ(Mode(1), 0);
  EXPECT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 01") == 1; }, 10)) << "the shell reports home";
  EXPECT_TRUE(WaitUntil([&] { return WindowsTitled("Lumora").empty(); }, 10)) << "home closed the game";
}

TEST_F(ModesEndToEnd, NavigationStartsOnceAndARepeatedModeOnlyShowsItAgain) {
  ASSERT_EQ(Mode(25), 0);
  ASSERT_TRUE(WaitUntil([&] { return Front() == "Navigation"; }, 20)) << "the navigation program shows in front";
  const std::string pid = WindowsTitled("Navigation").at(0).pid;

  ASSERT_EQ(Mode(1), 0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        auto navi = WindowsTitled("Navigation");
        return navi.size() == 1 && !navi[0].visible;
      },
      10))
      << "home puts it out of sight without ending it";

  for (int repeat = 0; repeat < 2; ++repeat) {
    ASSERT_EQ(Mode(25), 0);
    ASSERT_TRUE(WaitUntil([&] { return Front() == "Navigation"; }, 10));
    auto navi = WindowsTitled("Navigation");
    ASSERT_EQ(navi.size(), 1u) << "no second copy";
    EXPECT_EQ(navi[0].pid, pid);
    EXPECT_EQ(navi[0].rect, "0,0,800,480");
  }
}

}  // namespace
