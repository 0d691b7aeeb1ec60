// The home screen end to end: the window server, the MCU simulator and the shell as real
// processes, watched through screenshots and the simulator's frame log, driven with winctl.
//
// Parts of the main window that other areas build (its timers and notifications, the mode
// switch, the touch handling) are named by the build while they are still scaffolding; the
// steps that need them are skipped until then.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Unziplib.h"
#include "hu/device_path.h"
#include "hu/screen.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

class Program {
public:
  Program(const std::string& path, std::vector<std::string> args, const std::vector<std::string>& env) {
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0) << path;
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

constexpr const char* kPoll = "< 55 02 10 01 ED";
constexpr const char* kRadioKey = "< 55 04 10 41 01 02 A8";

class HomeEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hu-home-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    fs::copy(HU_DEVICE_IMAGE_DIR, m_dir / "device", fs::copy_options::recursive);
    m_env = {"HU_ROOT=" + (m_dir / "device").string(), "HU_DESKTOP=" + (m_dir / "desktop").string()};
    hu::SetDeviceRoot((m_dir / "device").string());

    m_server = std::make_unique<Program>(Bin("winserver"), std::vector<std::string>{"--display", "none"}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(m_dir / "desktop" / "socket"); }, 10));
    m_mcu = std::make_unique<Program>(Bin("mcusim"), std::vector<std::string>{"--log", Log().string()}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(m_dir / "device" / "dev" / "mcusim.sock"); }, 10));
    m_orvane = std::make_unique<Program>(Bin("Orvane"), std::vector<std::string>{}, m_env);
    ASSERT_EQ(Winctl({"wait-window", "Dialog", "20"}), 0);
  }
  void TearDown() override {
    m_orvane.reset();
    EndProgramsOfTheDevice();
    m_mcu.reset();
    m_server.reset();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // The shell starts the phone program from the device copy; it ends with the test. Its
  // processes are those whose command line names a program of that copy.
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
  int Winctl(std::vector<std::string> args) { return Program(Bin("winctl"), std::move(args), m_env).Wait(); }
  int McuCtl(std::vector<std::string> args) {
    args.insert(args.begin(), "ctl");
    return Program(Bin("mcusim"), std::move(args), m_env).Wait();
  }

  int LogCount(const std::string& prefix) const {
    std::ifstream in(Log());
    int count = 0;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) ++count;
    return count;
  }

  hu::Surface Shot() {
    const std::string file = (m_dir / "shot.png").string();
    if (Winctl({"shot", file}) != 0) return {};
    return hu::screen::ReadPng(file).value_or(hu::Surface{});
  }

  // The share of the picture's non-black pixels (black lets the wallpaper through) that the
  // screen shows at (x, y).
  static double Match(const hu::Surface& shot, const char16_t* picture, int x, int y) {
    HBITMAP bitmap = SHLoadDIBitmap(picture);
    const hu::Surface image = hu::gdi::BitmapSurface(bitmap);
    DeleteObject(bitmap);
    int solid = 0, same = 0;
    for (int py = 0; py < image.height; ++py)
      for (int px = 0; px < image.width; ++px) {
        const uint32_t p = image.Row(py)[px] & 0xFFFFFF;
        if (p == 0 || y + py >= shot.height || x + px >= shot.width) continue;
        ++solid;
        same += (shot.Row(y + py)[x + px] & 0xFFFFFF) == p;
      }
    return solid ? static_cast<double>(same) / solid : 0.0;
  }
  bool Shows(const char16_t* picture, int x, int y) { return Match(Shot(), picture, x, y) > 0.95; }

  fs::path m_dir;
  std::vector<std::string> m_env;
  std::unique_ptr<Program> m_server, m_mcu, m_orvane;
};

#define MAIN_PICTURE(name) u"\\ResidentFlash2\\app\\UI800480\\main\\" name ".bmp"

TEST_F(HomeEndToEnd, HomeScreenAppearsOnceTheMcuEntersHomeAndThePollStops) {
  ASSERT_TRUE(WaitUntil([&] { return LogCount(kPoll) > 0; }, 10)) << "the shell polls the MCU";
  ASSERT_TRUE(WaitUntil([&] { return LogCount("> 55 1D 10 00") > 0; }, 10)) << "the MCU answers with its status";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int polls = LogCount(kPoll);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(LogCount(kPoll), polls) << "the first status frame ends the poll";

  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("radio_up"), 404, 24); }, 10)) << "the launcher shows";
  const hu::Surface shot = Shot();
  EXPECT_GT(Match(shot, MAIN_PICTURE("dvd_up"), 30, 24), 0.95);
  EXPECT_GT(Match(shot, MAIN_PICTURE("navipath_up"), 591, 207), 0.95);
  EXPECT_GT(Match(shot, MAIN_PICTURE("caption2"), 404, 179), 0.95) << "the radio's caption";
  EXPECT_GT(Match(shot, MAIN_PICTURE("page1_dn"), 300, 418), 0.95) << "page 1's button is down";

  HBITMAP wallpaper = SHRELoadBgBmp();
  const hu::Surface bare = hu::gdi::BitmapSurface(wallpaper);
  DeleteObject(wallpaper);
  EXPECT_NE(shot.Row(470)[190] & 0xFFFFFF, bare.Row(470)[190] & 0xFFFFFF) << "the bottom bar lies over the wallpaper";

  // The clock shows one of its digit pictures at each place within a tick or two.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const hu::Surface now = Shot();
        for (char16_t d = u'0'; d <= u'9'; ++d) {
          std::u16string path = u"\\ResidentFlash2\\app\\UI800480\\main\\clock";
          path += d;
          path += u".bmp";
          if (Match(now, path.c_str(), 135, 405) > 0.95) return true;
        }
        return false;
      },
      5))
      << "the minute's units digit";

  ASSERT_EQ(McuCtl({"volume", "25"}), 0);
  EXPECT_TRUE(WaitUntil(
      [&] {
        const hu::Surface now = Shot();
        return Match(now, u"\\ResidentFlash2\\app\\UI800480\\volume\\num2.bmp", 230, 430) > 0.95 &&
               Match(now, u"\\ResidentFlash2\\app\\UI800480\\volume\\num5.bmp", 250, 430) > 0.95;
      },
      5))
      << "the volume indicator shows 25";
}

TEST_F(HomeEndToEnd, RadioIconTapSendsTheRadioKeyAndPagesTurn) {
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("radio_up"), 404, 24); }, 15));
  ASSERT_EQ(Winctl({"tap", "479", "94"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return LogCount(kRadioKey) == 1; }, 5)) << "55 04 10 41 01 02 A8 on the line";

  // Back home, then the page buttons and a swipe turn the pages, at a person's pace: presses
  // closer than 300 ms together are taken as one.
  ASSERT_EQ(McuCtl({"mode", "1"}), 0);
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); };
  pause();
  ASSERT_EQ(Winctl({"tap", "425", "444"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("btmusic_up"), 30, 24); }, 5)) << "page 2";
  EXPECT_TRUE(Shows(MAIN_PICTURE("page2_dn"), 390, 418));
  pause();
  ASSERT_EQ(Winctl({"swipe", "600", "200", "200", "200", "300"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("logo_up"), 30, 24); }, 5)) << "page 3";
  pause();
  ASSERT_EQ(Winctl({"tap", "335", "444"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("dvd_up"), 30, 24); }, 5)) << "back on page 1";
}

}  // namespace
