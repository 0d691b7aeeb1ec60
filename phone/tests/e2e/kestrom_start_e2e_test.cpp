// The phone program run for real under the window server, on a copy of the device image with the
// program linked in where the shell starts it, over the stand-in stack.
#include "platform/testing/build_tree.h"
#include "shell/testing/device_processes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using e2e::Program;
using e2e::WaitUntil;

class KestromStart : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hu-kestrom-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    hu::testing::CopyDeviceImage(hu::testing::DeviceImage(), Device(), hu::testing::ImageLinks::Followed);
    fs::remove(ProgramPath());
    fs::create_symlink(e2e::Bin("Kestrom"), ProgramPath());
    fs::create_directories(Logs());
    m_env = {"HU_ROOT=" + Device().string(), "HU_DESKTOP=" + (m_dir / "desktop").string(), "HU_LOG=" + Logs().string()};
    hu::SetDeviceRoot(Device().string());
    m_server = std::make_unique<Program>(e2e::Bin("winserver"), std::vector<std::string>{"--display", "none"}, m_env);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(m_dir / "desktop" / "socket"); }));
  }

  fs::path ProgramPath() const { return Device() / "ResidentFlash2" / "app" / "Kestrom.exe"; }
  std::unique_ptr<Program> StartKestrom(const std::string& commandLine) {
    return std::make_unique<Program>(ProgramPath().string(), std::vector<std::string>{commandLine}, m_env);
  }

  fs::path Logs() const { return m_dir / "logs"; }
  // Everything traced: the programs' logs and the stand-in stack's.
  std::string Traces() const {
    std::stringstream text;
    for (const auto& file : fs::directory_iterator(Logs())) text << std::ifstream(file.path()).rdbuf();
    return text.str();
  }
  // The program's initialisation is done and the stack answered the mode it asked for.
  bool Started() const {
    const std::string traces = Traces();
    return traces.find("bt init") != std::string::npos && traces.find("cnf BM_SETMODE") != std::string::npos;
  }
  std::vector<e2e::Listed> WindowsOf(pid_t pid) {
    std::vector<e2e::Listed> out;
    for (const e2e::Listed& w : Windows())
      if (w.pid == std::to_string(pid)) out.push_back(w);
    return out;
  }
};

TEST_F(KestromStart, OnlyTheCommandLineShowShowsTheDialPad) {
  for (const char* hidden : {"hide", "SHOW", " show"}) {
    SCOPED_TRACE(hidden);
    auto kestrom = StartKestrom(hidden);
    ASSERT_TRUE(WaitUntil([&] { return Started(); }));
    const std::vector<e2e::Listed> windows = WindowsOf(kestrom->Pid());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FALSE(windows[0].visible);
    EXPECT_EQ(windows[0].rect, "0,0,800,480");
    EXPECT_NE(Front().pid, std::to_string(kestrom->Pid()));
    kestrom.reset();
    fs::remove_all(Logs());
    fs::create_directories(Logs());
  }

  auto kestrom = StartKestrom("show");
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<e2e::Listed> windows = WindowsOf(kestrom->Pid());
    return windows.size() == 1 && windows[0].visible;
  }));
  // The home button is the main picture's own key: the shared title picture only lights a press.
  const RECT homeKey{675, 0, 775, 60};
  ASSERT_TRUE(WaitUntil([&] {
    return Shows(u"\\ResidentFlash2\\app\\UI800480\\bt\\dial_dn.bmp", 10, 405) &&
           Shows(u"\\ResidentFlash2\\app\\UI800480\\bt\\key0_up.bmp", 60, 150) &&
           Shows(u"\\ResidentFlash2\\app\\UI800480\\bt\\screen.bmp", 0, 0, &homeKey);
  })) << "the menu bar with its own entry down, the keys and the home button";
}

// Started for the music source, the program runs the music screen inside the main window's
// initialisation, over the main window hidden and shrunk to a pixel; the initialisation ends when
// the music screen closes.
TEST_F(KestromStart, TheCommandLineA2dpRunsTheMusicScreenInsideTheStart) {
  auto kestrom = StartKestrom("a2dp");
  std::string music;
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<e2e::Listed> windows = WindowsOf(kestrom->Pid());
    if (windows.size() != 2 || !windows[0].visible || windows[0].rect != "0,0,800,480") return false;
    music = windows[0].hwnd;
    return !windows[1].visible && windows[1].rect == "0,0,1,1";
  }));
  ASSERT_TRUE(WaitUntil([&] {
    return Shows(u"\\ResidentFlash2\\app\\UI800480\\avrcp\\play_up.bmp", 280, 410) &&
           Traces().find("cnf BM_SETMODE") != std::string::npos;
  }));
  EXPECT_EQ(Traces().find("bt init"), std::string::npos) << "the start waits for the music screen";
  EXPECT_EQ(Winctl({"post", music, "0x5507", "0", "0"}), 0);  // the shell closes pop-ups
  ASSERT_TRUE(WaitUntil([&] { return Started(); }));
  EXPECT_EQ(WindowsOf(kestrom->Pid()).size(), 1u);
}

TEST_F(KestromStart, ASecondCopyEndsAtOnceAndLeavesTheFirstAsItWas) {
  auto first = StartKestrom("hide");
  ASSERT_TRUE(WaitUntil([&] { return Started(); }));
  auto second = StartKestrom("show");
  EXPECT_EQ(second->Wait(), 0);
  EXPECT_TRUE(first->Running());
  const std::vector<e2e::Listed> windows = WindowsOf(first->Pid());
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_FALSE(windows[0].visible) << "the running copy is told nothing";
  size_t dialogs = 0;
  for (const e2e::Listed& w : Windows()) dialogs += w.className == "Dialog";
  EXPECT_EQ(dialogs, 1u);
}

TEST_F(KestromStart, AnotherProgramCannotHandThePhoneProgramAHeapBlock) {
  auto kestrom = StartKestrom("hide");
  ASSERT_TRUE(WaitUntil([&] { return Started(); }));
  std::string window;
  for (const e2e::Listed& w : WindowsOf(kestrom->Pid())) window = w.hwnd;
  ASSERT_FALSE(window.empty());
  // A hands-free connection, a call list and a phone-book record, each pointing anywhere.
  for (const char* message : {"11043", "5125", "5156", "11040"})
    EXPECT_EQ(Winctl({"post", window, message, "0", "0x7FFFDEAD"}), 0);
  EXPECT_EQ(Winctl({"send", window, "11038", "0", "0x7FFFBEEF"}), 0);
  // The program's own close, posted after them: it ends cleanly only if none was taken.
  EXPECT_EQ(Winctl({"post", window, "0x10", "0", "0"}), 0);
  EXPECT_EQ(kestrom->Wait(), 0);
}

}  // namespace
