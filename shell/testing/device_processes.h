// The head unit as real processes for end-to-end tests: the window server (without a display
// unless a test gives it one), the MCU simulator logging its line and the shell, all on a copy of
// the device image, driven with winctl and `mcusim ctl`, watched through the frame log, window
// lists and screenshots.
#pragma once

#include <Unziplib.h>
#include <windows.h>
#include "device_programs.h"
#include "hu/device_path.h"
#include "hu/executable_of.h"
#include "hu/screen.h"
#include "hu/text.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/desktop_listening.h"
#include "platform/testing/desktop_observer.h"
#include "platform/testing/device_image_copy.h"
#include "platform/testing/wait_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// A program run with its own environment, its standard output optionally into a file; it is
// killed if still running when the object goes.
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
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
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
  pid_t Pid() const { return m_pid; }
  bool Running() const { return m_pid > 0 && kill(m_pid, 0) == 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
  pid_t m_pid = -1;
};

inline std::string Bin(const char* name) { return hu::testing::BuildProgram(name).string(); }

// The shell takes presses closer than this together: on the launcher as one bouncing contact, on
// the browser's entry as a double tap.
constexpr std::chrono::milliseconds kPressesApart{300};
// A press the test did not wait on may reach a busy shell this much later than winctl returned.
constexpr std::chrono::milliseconds kPressTakenLate{100};

// When the shell took the last press, as near as the test knows: once a wait ended after it, by
// then (a test waits for what its press caused); else when winctl handed it over, and possibly
// later.
struct LastPress {
  std::chrono::steady_clock::time_point at;
  bool waited = true;
};
inline LastPress g_lastPress;

inline void Pressed() { g_lastPress = {std::chrono::steady_clock::now() + kPressTakenLate, false}; }
inline void WaitedAfterPress() {
  if (!g_lastPress.waited) g_lastPress = {std::chrono::steady_clock::now(), true};
}

// Real processes need real time, the more so under the sanitizers on a loaded machine: every
// wait polls what a person would see, bounded by one generous deadline that only a failing test
// ever reaches.
inline bool WaitUntil(const std::function<bool()>& done) {
  const bool came = hu::testing::WaitFor(done, std::chrono::seconds(60), std::chrono::milliseconds(10));
  if (came) WaitedAfterPress();
  return came;
}

// The next press comes no sooner than the shell tells it apart from the last one.
inline void PauseBetweenPresses() { std::this_thread::sleep_until(g_lastPress.at + kPressesApart); }

// A frame's bytes as the MCU simulator's log writes them ("55 04 10 41 02 02 A7").
inline std::string FrameText(const std::vector<unsigned char>& frame) {
  std::string text;
  char byte[4];
  for (unsigned char b : frame) {
    std::snprintf(byte, sizeof byte, text.empty() ? "%02X" : " %02X", b);
    text += byte;
  }
  return text;
}

// One line of `winctl windows`, top of the z-order first.
struct Listed {
  std::string hwnd, pid, program, className, title;
  bool visible = false;
  std::string rect;  // "l,t,r,b"
};

class DeviceProcesses : public ::testing::Test {
protected:
  // Starts the window server, the MCU simulator and the shell on a fresh copy of the device.
  void StartDevice(const char* tempName) {
    MakeDevice(tempName);
    StartPrograms();
  }
  // A fresh copy of the device, and the environment its programs run in (their traces go to the
  // log folder, the stand-in stack's log too); a test may change both before StartPrograms.
  // image: the image copied, the build's own unless told; none (an empty path) leaves the device
  // for the test, or the unit's supervisor, to make.
  void MakeDevice(const char* tempName, const fs::path& image = hu::testing::DeviceImage()) {
    std::string pattern = (fs::temp_directory_path() / tempName).string() + "-XXXXXX";
    m_dir = mkdtemp(pattern.data());
    // Links stay links: a program started through one writes its log under its own name.
    if (!image.empty()) hu::testing::CopyDeviceImage(image, Device());
    fs::create_directories(m_dir / "log");
    m_env = {"HU_ROOT=" + Device().string(), "HU_DESKTOP=" + (m_dir / "desktop").string(),
             "HU_LOG=" + (m_dir / "log").string()};
    hu::SetDeviceRoot(Device().string());
  }
  void StartPrograms() {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartMcu());
    StartShell();
  }
  void StartServer() {
    m_server = std::make_unique<Program>(Bin("winserver"), std::vector<std::string>{"--display", m_display}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return hu::testing::DesktopListening(m_dir / "desktop" / "socket"); }));
  }
  void StartMcu() {
    m_mcu = std::make_unique<Program>(Bin("mcusim"), std::vector<std::string>{"--log", Log().string()}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(Device() / "dev" / "mcusim.sock"); }));
  }
  void StartShell() {
    m_orvane = std::make_unique<Program>(Bin("Orvane"), std::vector<std::string>{}, m_env);
    ASSERT_EQ(Winctl({"wait-window", "Dialog", "60"}), 0);
  }
  // The shell and every program it started end; their windows leave the desktop.
  void EndShell() {
    const std::string pid = std::to_string(m_orvane->Pid());
    m_orvane.reset();
    EndProgramsOfTheDevice();
    ASSERT_TRUE(WaitUntil([&] {
      for (const Listed& w : Windows())
        if (w.pid == pid) return false;
      return true;
    })) << "the ended shell's windows go";
  }
  void TearDown() override {
    m_orvane.reset();
    if (!m_dir.empty()) EndProgramsOfTheDevice();
    m_mcu.reset();
    m_observer.reset();
    m_server.reset();
    std::error_code ignored;
    if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
  }

  // The shell starts programs from the device copy; they end with it.
  void EndProgramsOfTheDevice() const { hu::testing::EndProgramsOfTheDevice(Device()); }

  fs::path Device() const { return m_dir / "device"; }
  fs::path Log() const { return m_dir / "mcu.log"; }
  int Winctl(std::vector<std::string> args, const std::string& out = {}) {
    const bool presses =
        !args.empty() && (args[0] == "tap" || args[0] == "double-tap" || args[0] == "press" || args[0] == "swipe");
    const int status = Program(Bin("winctl"), std::move(args), m_env, out).Wait();
    if (presses) Pressed();
    return status;
  }
  int McuCtl(std::vector<std::string> args) {
    args.insert(args.begin(), "ctl");
    return Program(Bin("mcusim"), std::move(args), m_env).Wait();
  }
  int Mode(int mode) { return McuCtl({"mode", std::to_string(mode)}); }
  // The launcher takes presses once the shell has entered home, which it reports to the MCU: the
  // launcher's pictures show before.
  bool HomeReported() const { return LogCount("< 55 03 10 20 01") > 0; }
  // Home as a driver's first tap finds it: entered, and the shell's window in front.
  bool HomeInFront() { return HomeReported() && ShellInFront(); }
  // The phone program, which the shell starts beside home, shows its window full screen while it
  // sets itself up and hides it before it traces "bt init"; a tap meanwhile is the phone program's.
  bool ShellInFront() { return PhoneProgramSetUp() && Front().program == "Orvane"; }
  // Its trace goes to its own log, or to the unit's stderr.log where that log cannot be written.
  bool PhoneProgramSetUp() const {
    for (const char* log : {"Kestrom", "stderr"})
      if (ProgramLog(log).find("bt init") != std::string::npos) return true;
    return false;
  }
  // `mcusim ctl ...`'s answer line ("ok ..." or "error: ...").
  std::string McuCtlAnswer(std::vector<std::string> args) {
    args.insert(args.begin(), "ctl");
    const std::string file = (m_dir / "answer.txt").string();
    Program(Bin("mcusim"), std::move(args), m_env, file).Wait();
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
  }

  // Whether `mcusim ctl ...` answers with `part` in its line.
  bool McuSays(const std::vector<std::string>& args, const std::string& part) {
    return McuCtlAnswer(args).find(part) != std::string::npos;
  }

  // The finger, as winctl puts it on the screen.
  int Tap(int x, int y) { return Winctl({"tap", std::to_string(x), std::to_string(y)}); }
  int DoubleTap(int x, int y) { return Winctl({"double-tap", std::to_string(x), std::to_string(y)}); }
  int Press(int x, int y) { return Winctl({"press", std::to_string(x), std::to_string(y)}); }
  int Release(int x, int y) { return Winctl({"release", std::to_string(x), std::to_string(y)}); }
  int SdCard(std::vector<std::string> args) { return Program(Bin("sdcard"), std::move(args), m_env).Wait(); }

  // How many lines of the frame log start with `prefix` ("<" shell to MCU, ">" MCU to shell).
  int LogCount(const std::string& prefix) const {
    int count = 0;
    for (const std::string& line : LogLines())
      if (line.rfind(prefix, 0) == 0) ++count;
    return count;
  }
  // The frame log's lines without their time ("< 55 03 10 20 01").
  std::vector<std::string> LogLines() const {
    std::ifstream in(Log());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }
  // The frame log's lines since the mark, both ways.
  std::vector<std::string> LogLinesSince(size_t mark) const {
    const std::vector<std::string> lines = LogLines();
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark, lines.size())), lines.end()};
  }
  // A mark in the frame log: what comes after it is what an action caused.
  size_t LogMark() const { return LogLines().size(); }
  // Whether the shell ('<') or the MCU ('>') sent a frame that starts with `frame` since the mark.
  bool Sent(char from, const std::string& frame, size_t mark = 0) const {
    const std::vector<std::string> lines = LogLines();
    for (size_t i = mark; i < lines.size(); ++i)
      if (lines[i].rfind(std::string(1, from) + " " + frame, 0) == 0) return true;
    return false;
  }
  // What a program of the device wrote to its log (HU_LOG), by the program's name.
  std::string ProgramLog(const std::string& name) const {
    std::ifstream in(m_dir / "log" / (name + ".log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The frames the shell wrote since the mark, as the log writes them ("55 04 10 41 ...").
  std::vector<std::string> ShellFramesSince(size_t mark) const {
    std::vector<std::string> frames;
    const std::vector<std::string> lines = LogLines();
    for (size_t i = mark; i < lines.size(); ++i)
      if (lines[i].rfind("< ", 0) == 0) frames.push_back(lines[i].substr(2));
    return frames;
  }

  std::vector<Listed> Windows() {
    std::vector<Listed> out;
    for (const hu::desk::WindowRecord& w : Observer().Windows().value_or(std::vector<hu::desk::WindowRecord>{})) {
      char hwnd[24];
      std::snprintf(hwnd, sizeof hwnd, "0x%08llx", static_cast<unsigned long long>(w.hwnd));
      const std::string program = hu::ExecutableOf(static_cast<pid_t>(w.processId));
      out.push_back({hwnd, std::to_string(w.processId), program.empty() ? "?" : fs::path(program).filename().string(),
                     hu::ToUtf8(w.className), hu::ToUtf8(w.title), w.visible != 0,
                     std::to_string(w.left) + "," + std::to_string(w.top) + "," + std::to_string(w.right) + "," +
                         std::to_string(w.bottom)});
    }
    return out;
  }
  std::vector<Listed> WindowsTitled(const std::string& title) {
    std::vector<Listed> out;
    for (const Listed& w : Windows())
      if (w.title == title) out.push_back(w);
    return out;
  }
  // The topmost visible window.
  Listed Front() {
    for (const Listed& w : Windows())
      if (w.visible) return w;
    return {};
  }

  // What the MCU's video switch puts on the panel (docs/devices.md): "none", "camera", "tv", ...
  std::string VideoSwitch() const {
    std::ifstream in(Device() / "dev" / "video");
    std::string word;
    in >> word;
    return word;
  }

  hu::Surface Shot() { return Observer().Shot().value_or(hu::Surface{}); }

  // The share of the picture's non-black pixels (black lets the wallpaper through) that the
  // screen shows at (x, y).
  // part: only that rectangle of the picture (in its own coordinates).
  static double Match(const hu::Surface& shot, const char16_t* picture, int x, int y, const RECT* part = nullptr) {
    return Match(shot, Picture(picture), x, y, part);
  }
  // A picture of the device image as it is drawn.
  static hu::Surface Picture(const char16_t* picture) {
    HBITMAP bitmap = SHLoadDIBitmap(picture);
    hu::Surface image = hu::gdi::BitmapSurface(bitmap);
    DeleteObject(bitmap);
    return image;
  }
  static double Match(const hu::Surface& shot, const hu::Surface& image, int x, int y, const RECT* part = nullptr) {
    const RECT whole{0, 0, image.width, image.height};
    const RECT r = part ? *part : whole;
    int solid = 0, same = 0;
    for (int py = std::max<int>(r.top, 0); py < std::min<int>(r.bottom, image.height); ++py)
      for (int px = std::max<int>(r.left, 0); px < std::min<int>(r.right, image.width); ++px) {
        const uint32_t p = image.Row(py)[px] & 0xFFFFFF;
        if (p == 0 || y + py >= shot.height || x + px >= shot.width) continue;
        ++solid;
        same += (shot.Row(y + py)[x + px] & 0xFFFFFF) == p;
      }
    return solid ? static_cast<double>(same) / solid : 0.0;
  }
  bool Shows(const char16_t* picture, int x, int y, const RECT* part = nullptr) {
    return Match(Shot(), picture, x, y, part) > 0.95;
  }
  // A picture of the device image at its place on the screen.
  struct Placed {
    std::u16string picture;
    int x, y;
  };
  // Waits until one screenshot shows them all.
  bool WaitForPictures(const std::vector<Placed>& pictures) {
    return WaitUntil([&] {
      const hu::Surface shot = Shot();
      for (const Placed& p : pictures)
        if (Match(shot, p.picture.c_str(), p.x, p.y) <= 0.95) return false;
      return true;
    });
  }
  // The share of pixels of r that differ between two screenshots.
  static double Changed(const hu::Surface& before, const hu::Surface& after, const RECT& r) {
    int changed = 0, all = 0;
    for (int y = r.top; y < r.bottom && y < before.height && y < after.height; ++y)
      for (int x = r.left; x < r.right && x < before.width && x < after.width; ++x, ++all)
        changed += (before.Row(y)[x] & 0xFFFFFF) != (after.Row(y)[x] & 0xFFFFFF);
    return all ? static_cast<double>(changed) / all : 0.0;
  }

  fs::path m_dir;
  std::vector<std::string> m_env;
  std::string m_display = "none";  // the window server's display; a test may change it before StartPrograms
  std::unique_ptr<Program> m_server, m_mcu, m_orvane;
  // The test's own look at the screen and the windows of the desktop, whoever started its
  // server; winctl drives, as a person does.
  // Every frame the screen shows from now on looked at as it comes, until the watch goes.
  std::unique_ptr<hu::testing::ScreenWatch> WatchTheScreen(std::function<bool(const hu::Surface&)> wanted) {
    auto watch = std::make_unique<hu::testing::ScreenWatch>((m_dir / "desktop" / "socket").string(), std::move(wanted));
    EXPECT_TRUE(watch->Watching());
    return watch;
  }
  hu::testing::DesktopObserver& Observer() {
    if (!m_observer)
      m_observer = std::make_unique<hu::testing::DesktopObserver>((m_dir / "desktop" / "socket").string());
    return *m_observer;
  }
  std::unique_ptr<hu::testing::DesktopObserver> m_observer;
};

}  // namespace e2e

#define MAIN_PICTURE(name) u"\\ResidentFlash2\\app\\UI800480\\main\\" name ".bmp"
