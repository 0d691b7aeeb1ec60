// The shell program run for real under the window server, on a copy of the device image.
#include <windows.h>
#include "hu/device_path.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/device_image_copy.h"
#include "platform/testing/file_wait.h"
#include "shell/core/home/RegisteredMessages.h"
#include "shell/testing/device_processes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using e2e::Bin;
using e2e::Program;

class OrvaneStart : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hu-orvane-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    hu::testing::CopyDeviceImage(hu::testing::DeviceImage(), m_dir / "device", hu::testing::ImageLinks::Followed);
    m_env = {"HU_ROOT=" + (m_dir / "device").string(), "HU_DESKTOP=" + (m_dir / "desktop").string()};
  }
  void TearDown() override {
    hu::testing::EndProgramsOfTheDevice(m_dir / "device");
    m_server.reset();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  void StartServer() {
    m_server = std::make_unique<Program>(Bin("winserver"), std::vector<std::string>{"--display", "none"}, m_env);
    // The server listens once its socket is in place.
    const fs::path socket = m_dir / "desktop" / "socket";
    ASSERT_TRUE(hu::testing::WaitForFiles({socket}, [&] { return hu::testing::DesktopListening(socket); }));
  }
  // Runs winctl on the test's desktop; its exit code.
  int Winctl(std::vector<std::string> args) {
    Program winctl(Bin("winctl"), std::move(args), m_env);
    return winctl.Wait();
  }
  std::unique_ptr<Program> StartOrvane() {
    return std::make_unique<Program>(Bin("Orvane"), std::vector<std::string>{}, m_env);
  }

  fs::path m_dir;
  std::vector<std::string> m_env;
  std::unique_ptr<Program> m_server;
};

TEST_F(OrvaneStart, SecondCopyEndsAtOnce) {
  StartServer();
  auto first = StartOrvane();
  // The first copy holds its single-instance mutex before its main window exists.
  ASSERT_EQ(Winctl({"wait-window", "Dialog", "60"}), 0);
  EXPECT_EQ(StartOrvane()->Wait(), 0) << "a copy already runs: this one ends";
  EXPECT_TRUE(first->Running()) << "the first copy is left alone";
}

TEST_F(OrvaneStart, EndsBeforeAnyWindowWithoutAUsableMainSkin) {
  const fs::path skin = m_dir / "device/ResidentFlash2/app/UI800480/uiconfig.xml";
  std::string tooDeep;
  for (int i = 0; i < 40000; ++i) tooDeep += "<skin>";
  for (int i = 0; i < 40000; ++i) tooDeep += "</skin>";
  const std::optional<std::string> skins[] = {std::nullopt, tooDeep};
  StartServer();
  for (const auto& content : skins) {
    SCOPED_TRACE(content ? "too deep" : "missing");
    fs::remove(skin);
    if (content) std::ofstream(skin) << *content;
    auto orvane = StartOrvane();
    EXPECT_EQ(orvane->Wait(), 0);
    EXPECT_NE(Winctl({"wait-window", "Dialog", "0"}), 0);
  }
}

// Started by hand on a device that is not there, the shell says so where it was started and ends
// with an error, not as a program that did its work.
TEST_F(OrvaneStart, ADeviceThatIsNotThereIsAnErrorThatNamesIt) {
  StartServer();
  const fs::path missing = m_dir / "devcie", file = m_dir / "file";
  std::ofstream(file) << "";
  const std::pair<fs::path, std::string> cases[] = {{missing, ": No such file or directory"},
                                                    {file, " is not a folder"}};
  for (const auto& [root, why] : cases) {
    SCOPED_TRACE(root);
    const fs::path said = m_dir / "said.txt";
    Program orvane("/bin/sh", {"-c", "exec " + Bin("Orvane") + " 2> " + said.string()},
                   {"HU_ROOT=" + root.string(), "HU_DESKTOP=" + (m_dir / "desktop").string()});
    EXPECT_EQ(orvane.Wait(), hu::kNoDeviceExitCode);
    std::ifstream in(said);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "Orvane: no device: HU_ROOT=" + root.string() + why + "\n");
  }
  EXPECT_FALSE(fs::exists(missing)) << "nothing made in its place";
}

}  // namespace

namespace {

// The test program registers the shell's names as the shell does, before anything else.
TEST(OrvaneMessages, TheTenNamesAreRegisteredFirstInTheirOrder) {
  const UINT numbers[] = {g_uMsgDuvNaviStart, g_uMsgDuvNaviEnd,    g_uMsgNaviVoiceStart, g_uMsgNaviVoiceEnd,
                          g_uMsgDuvNaviMin,   g_uMsgNaviStartDone, g_uMsgNaviEndDone,    g_uMsgNaviMinWnd,
                          g_uMsgTiloEnd,      g_uMsgBeep};
  for (UINT i = 0; i < 10; ++i) EXPECT_EQ(numbers[i], 0xC000u + i);
  EXPECT_EQ(RegisterWindowMessageW(u"MSG_BEEP"), g_uMsgBeep);
  EXPECT_EQ(RegisterWindowMessageW(u"tilo_end"), g_uMsgTiloEnd);
}

}  // namespace
