// `make run` (scripts/run-headunit) as the tests run it: on a copy of the device image the test
// gives it, or on nothing but its own run folder, as a person's first `make run`.
#pragma once

#include "platform/testing/build_tree.h"
#include "platform/testing/device_image_copy.h"
#include "platform/testing/file_wait.h"
#include "shell/core/base/ShellModes.h"
#include "shell/testing/screen_e2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <signal.h>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

namespace run_unit {

namespace fs = std::filesystem;
using hu::testing::WaitForFiles;

// What the script and the shell started: the processes whose environment names this desktop.
inline std::vector<pid_t> ProcessesOfDesktop(const fs::path& desktop) {
  return hu::testing::ProcessesWith("HU_DESKTOP=" + desktop.string());
}

// `make run`'s script, of the tree this build came from, and the build it is given.
inline std::string RunScript() { return (hu::testing::SourceTree() / "scripts" / "run-headunit").string(); }
inline std::string BuildPath() { return hu::testing::BuildFolder().string(); }

// The script with its arguments before the build folder, as `make run` calls it.
inline std::vector<std::string> ScriptArgs(std::vector<std::string> args = {}) {
  args.insert(args.begin(), RunScript());
  args.push_back(BuildPath());
  return args;
}

// A file's bytes, read in large blocks into their place: a test reads the image's 90 MB whole.
inline std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  std::error_code error;
  if (const auto size = fs::file_size(path, error); !error) text.reserve(size);
  char block[64 * 1024];
  while (in.read(block, sizeof block) || in.gcount() > 0) text.append(block, static_cast<size_t>(in.gcount()));
  return text;
}

// Every file of a folder as it stands: a file's bytes, a link's target.
inline std::map<std::string, std::string> FolderAsItStands(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(folder).string();
    if (it->is_symlink()) {
      files[name] = "-> " + fs::read_symlink(it->path()).string();
      it.disable_recursion_pending();
    } else if (it->is_regular_file()) {
      files[name] = FileText(it->path());
    } else {
      files[name] = "folder";
    }
  }
  return files;
}

// The script on a copy of the device image that the test made.
class RunHeadUnit : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hu-run-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    hu::testing::CopyDeviceImage(hu::testing::DeviceImage(), Device(), hu::testing::ImageLinks::Followed);
  }
  void TearDown() override {
    hu::testing::EndProgramsOfTheDevice(Device());
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  fs::path Device() const { return m_dir / "device"; }
  fs::path Desktop() const { return m_dir / "desktop"; }
  // The shell's window, once the unit's window server listens: winctl finds no server until then
  // (or a dead one's socket), and is asked again as the socket is put in place.
  bool WaitForTheShellsWindow(const std::vector<std::string>& env) const {
    return WaitForFiles({Desktop() / "socket"}, [&] {
      return e2e::Program(e2e::Bin("winctl"), {"wait-window", "Dialog", "60"}, env).Wait() == 0;
    });
  }
  // The run's folder is the test's: the desktop and the logs lie there, the device is the copy.
  std::vector<std::string> Env() const {
    return {"HU_RUN=" + m_dir.string(), "HU_ROOT=" + Device().string(), "HU_DESKTOP=" + Desktop().string(),
            std::string("PATH=") + getenv("PATH")};
  }

  fs::path m_dir;
};

// The unit as `make run` starts it, on nothing but its own run folder: the device processes'
// places (device, desktop, logs, frame log) are the run folder's, the device the script's copy.
class UnitState : public e2e::ScreenEndToEnd {
protected:
  void SetUp() override { MakeDevice("hu-unit-state", {}); }  // the supervisor makes the device
  // The script's environment; `extra` adds settings or takes the place of those of the same name.
  std::vector<std::string> ScriptEnv(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> env = extra;
    for (const std::string& setting :
         {"HU_RUN=" + m_dir.string(), "HU_MCU_LOG=" + Log().string(), std::string("PATH=") + getenv("PATH")}) {
      const std::string name = setting.substr(0, setting.find('=') + 1);
      if (std::none_of(extra.begin(), extra.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }))
        env.push_back(setting);
    }
    return env;
  }
  // A run, its terminal's lines into run.txt, up to the launcher on the screen.
  void Start(std::vector<std::string> args = {}) {
    fs::remove(Log());
    m_script = std::make_unique<e2e::Program>("/bin/bash", ScriptArgs(std::move(args)), ScriptEnv(),
                                              (m_dir / "run.txt").string());
    WaitForTheLauncher();
  }
  void WaitForTheLauncher() {
    ASSERT_TRUE(WaitForFiles({Log()}, [&] { return LogCount(e2e::ReportLine(MODE_HOME)) >= 1; })) << "home";
    ASSERT_TRUE(WaitForPictures({{e2e::SkinPicture(u"main", u"page1_dn"), 300, 418}})) << "the launcher";
    ASSERT_TRUE(e2e::WaitUntil([&] { return HomeInFront(); })) << "the shell's window in front";
  }
  // The launcher takes a press only kDebounce after the last one it took (a bouncing contact, as
  // the shell's clock measures it): the next press comes that long after the test saw the last
  // one taken, and no sooner.
  static void AfterTheLaunchersDebounce(std::chrono::steady_clock::time_point seenTaken) {
    constexpr std::chrono::milliseconds kDebounce{300};
    std::this_thread::sleep_until(seenTaken + kDebounce);
  }
  void Stop() {
    kill(m_script->Pid(), SIGTERM);
    m_script->Wait();
    EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(m_dir / "desktop").empty(); }));
  }
  int Tool(const char* name, std::vector<std::string> args) {
    return e2e::Program(e2e::Bin(name), std::move(args), m_env, (m_dir / "answer.txt").string()).Wait();
  }
  int Calibrated() { return Tool("winctl", {"touchpanel", "calibration"}); }

  std::unique_ptr<e2e::Program> m_script;
};

}  // namespace run_unit
