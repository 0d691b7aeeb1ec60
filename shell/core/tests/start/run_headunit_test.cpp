// `make run` (scripts/run-headunit) stopped as a person stops it: nothing it started, nor any
// program the shell started, keeps running.
#include "platform/testing/build_tree.h"
#include "run_headunit_fixture.h"
#include "shell/core/base/ShellModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <signal.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::WaitUntil;
using run_unit::FileText;
using run_unit::FolderAsItStands;
using run_unit::ProcessesOfDesktop;
using run_unit::RunHeadUnit;
using run_unit::UnitState;
using run_unit::WaitForFiles;

// A process's name as the kernel keeps it ("Orvane"; the first 15 characters).
std::string Name(pid_t pid) {
  std::string name = FileText("/proc/" + std::to_string(pid) + "/comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

TEST_F(RunHeadUnit, StoppedByASignalItEndsEveryProgramItAndTheShellStarted) {
  const std::vector<std::string> env = Env();
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove(Desktop() / "btsim.sock");  // the stack of the run before left it there
    e2e::Program script("/bin/bash", {run_unit::RunScript(), run_unit::BuildPath()}, env);
    // Once the phone program has started its stack, what runs is the supervisor (the script
    // becomes it), its log stamper, the server, the MCU and the shell, its children, and the
    // phone program, the shell's: nothing else, no guardian that would have to outlive it.
    ASSERT_TRUE(WaitForFiles({Desktop() / "btsim.sock"}, [&] { return fs::exists(Desktop() / "btsim.sock"); }));
    std::multiset<std::pair<std::string, std::string>> running;  // program, its parent
    for (const pid_t pid : ProcessesOfDesktop(Desktop()))
      running.insert({pid == script.Pid() ? "the script" : Name(pid), Name(hu::testing::ParentOf(pid))});
    const std::multiset<std::pair<std::string, std::string>> unit = {
        {"the script", Name(getpid())}, {"logstamp", "run-headunit"}, {"winserver", "run-headunit"},
        {"mcusim", "run-headunit"},     {"Orvane", "run-headunit"},   {"Kestrom.exe", "Orvane"}};
    EXPECT_EQ(running, unit);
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

  const std::vector<std::string> env = Env();
  e2e::Program script("/bin/bash", {run_unit::RunScript(), run_unit::BuildPath()}, env);
  EXPECT_TRUE(WaitForTheShellsWindow(env)) << "the shell's window";
  EXPECT_TRUE(script.Running());
  kill(script.Pid(), SIGTERM);
  script.Wait();
  EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
}

// The phone program runs over the stand-in stack: the phone of the default settings, or the one
// BTSIM_SCENARIO names.
TEST_F(RunHeadUnit, ThePhoneProgramRunsOverTheStandInStackWithTheDefaultPhoneOrTheOneNamed) {
  const std::string data = (hu::testing::SourceTree() / "data" / "btsim").string() + "/";
  for (const std::string scenario : {"", "empty.phone"}) {
    SCOPED_TRACE(scenario);
    std::vector<std::string> env = Env();
    if (!scenario.empty()) env.push_back("BTSIM_SCENARIO=" + data + scenario);
    const fs::path log = m_dir / "log" / "btsim.log";  // with the programs' logs
    fs::remove(log);
    e2e::Program script("/bin/bash", {run_unit::RunScript(), run_unit::BuildPath()}, env);
    // The stack's first line after the mark of its start, each after its time.
    const std::string expected = "start " + data + (scenario.empty() ? "paired.phone" : scenario);
    EXPECT_TRUE(WaitForFiles({log}, [&] {
      std::ifstream in(log);
      std::string mark, first;
      std::getline(in, mark);
      std::getline(in, first);
      return mark.find(" ===== btsim (pid ") == 12 && first.size() > 13 && first.substr(13).rfind(expected, 0) == 0;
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
  std::vector<std::string> env = Env();
  env.push_back("HU_MCU_LOG=" + log.string());
  e2e::Program script("/bin/bash", {run_unit::RunScript(), run_unit::BuildPath()}, env);
  const auto logged = [&](const std::string& frame) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.size() > 13 && line[2] == ':' && line[8] == '.' && line.substr(13) == frame) return true;
    return false;
  };
  EXPECT_TRUE(WaitForFiles({log}, [&] { return logged("< 55 02 10 01 ED"); })) << "the shell's start poll";
  EXPECT_TRUE(WaitForFiles({log}, [&] { return logged("> 55 03 10 10 01 DC"); })) << "the MCU's home mode";
  const std::string answer = (m_dir / "answer.txt").string();
  ASSERT_EQ(e2e::Program(e2e::Bin("mcusim"), {"ctl", "log", "500"}, env, answer).Wait(), 0);
  std::ifstream in(answer);
  const std::string shown((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(shown.find(" < 55 02 10 01 ED\n"), std::string::npos) << shown;

  pid_t server = 0;
  for (pid_t pid : ProcessesOfDesktop(Desktop()))
    if (Name(pid) == "winserver") server = pid;
  ASSERT_GT(server, 0);
  kill(server, SIGTERM);  // what the window's close button does
  EXPECT_EQ(script.Wait(), 0) << "the unit switched off is no failure";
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
  std::ifstream readme(hu::testing::SourceTree() / "README.md");
  const std::string text((std::istreambuf_iterator<char>(readme)), {});
  const std::regex example(R"(build/bin/((winctl|btsim|sdcard)( [^ `#\n]+)*))");
  const std::regex placeholder(R"(\b[A-Z]+\b)");
  std::vector<std::string> commands;
  for (std::sregex_iterator at(text.begin(), text.end(), example), end; at != end; ++at) {
    const std::string command = (*at)[1].str();
    if (!std::regex_search(command, placeholder) &&
        std::find(commands.begin(), commands.end(), command) == commands.end())
      commands.push_back(command);
  }
  ASSERT_GE(commands.size(), 8u);
  ASSERT_NE(text.find("`winctl touchpanel calibration` says none is installed"), std::string::npos);

  const std::vector<std::string> env = Env();
  e2e::Program script("/bin/bash", {run_unit::RunScript(), run_unit::BuildPath()}, env);
  ASSERT_TRUE(WaitForTheShellsWindow(env));
  ASSERT_TRUE(WaitForFiles({Desktop() / "btsim.sock"}, [&] { return fs::exists(Desktop() / "btsim.sock"); }))
      << "the phone program's stack";
  const std::string answer = (m_dir / "answer.txt").string();
  for (std::string command : commands) {
    if (const size_t home = command.find("~/card"); home != std::string::npos) command.replace(home, 6, card.string());
    const int code = e2e::Program("/bin/sh",
                                  {"-c", "exec " + (hu::testing::BuildFolder() / "bin").string() + "/" + command +
                                             " > " + answer + " 2>&1"},
                                  env)
                         .Wait();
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
#if defined(__SANITIZE_ADDRESS__)
  // SDL's video start on a desktop loads the desktop's libraries, which lose blocks the leak check
  // then names; the headless screen runs under the sanitizers everywhere else.
  GTEST_SKIP() << "the desktop libraries SDL loads leak";
#endif
  const std::string out = (m_dir / "out.txt").string();
  const std::string run =
      "exec /bin/bash " + run_unit::RunScript() + " " + run_unit::BuildPath() + " > " + out + " 2>&1";
  std::vector<std::string> env = Env();
  env.push_back("DISPLAY=:97");
  e2e::Program failing("/bin/sh", {"-c", run}, env);
  EXPECT_EQ(failing.Wait(), 1);
  std::ifstream in(out);
  const std::string said((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(said.find("winserver: no window on the desktop (DISPLAY=:97"), std::string::npos) << said;
  EXPECT_NE(said.find("no desktop answers at DISPLAY=:97; HU_DISPLAY=none make run runs the unit headless"),
            std::string::npos)
      << said;
  // Each line is the script's or the server's own: none of the desktop libraries' probing.
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.rfind("run-headunit: ", 0) == 0 || line.rfind("winserver: ", 0) == 0) << line;
  EXPECT_TRUE(ProcessesOfDesktop(Desktop()).empty());

  env.push_back("HU_DISPLAY=none");
  e2e::Program headless("/bin/bash", {run_unit::RunScript(), run_unit::BuildPath()}, env);
  EXPECT_TRUE(WaitForTheShellsWindow(env));
  kill(headless.Pid(), SIGTERM);
  headless.Wait();
  EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
}

// The unit used as the README shows it: a card put in, a boot logo applied, the touch panel
// calibrated and the phone paired. What it keeps lies in its own copy of the image, which the next
// run finds again; the image as built, which every other test copies, is as it was; and --fresh
// starts the unit from it again.
TEST_F(UnitState, TheUnitKeepsItsStateInItsOwnCopyAndTheImageStaysAsBuilt) {
  const auto image = FolderAsItStands(hu::testing::DeviceImage());
  const fs::path card = m_dir / "card";
  fs::create_directories(card);
  std::ofstream(card / "some.mp3") << "ID3";
  Start();
  ASSERT_EQ(Tool("sdcard", {"insert", card.string()}), 0);

  // The boot logo: the launcher's third page, Boot Logo, the second logo, Apply.
  ASSERT_EQ(Tap(515, 443), 0);
  ASSERT_TRUE(WaitForPictures({{e2e::SkinPicture(u"main", u"page3_dn"), 480, 418}})) << "the third page";
  AfterTheLaunchersDebounce(std::chrono::steady_clock::now());
  ASSERT_EQ(Tap(105, 95), 0);
  ASSERT_TRUE(WaitForPictures({{e2e::SkinPicture(u"logo", u"panel"), 0, 70}})) << "the boot-logo screen";
  // The screen takes the touches in order: the logo is chosen before Apply is pressed.
  ASSERT_EQ(TapCentre(133, 95, 130, 125), 0);
  ASSERT_EQ(TapCentre(420, 405, 180, 62), 0);
  const std::string config = "ResidentFlash/config/config.ini";
  ASSERT_TRUE(WaitForFiles({Device() / config}, [&] { return FileText(Device() / config) != image.at(config); }))
      << "the logo stored";
  ASSERT_TRUE(WaitForPictures({{e2e::SkinPicture(u"logo", u"tip1"), 213, 146}})) << "applied";
  EXPECT_NE(FileText(Device() / config), image.at(config));

  // The calibration from its prompt: a cross's worth of raw samples before each cross is tapped.
  Enter(MODE_CALIBRATION_TIP);
  ASSERT_TRUE(WaitForPictures({{e2e::SkinPicture(u"touchtip", u"calibrate_up"), 200, 300}})) << "the prompt";
  ASSERT_EQ(TapCentre(200, 300, 180, 62), 0);
  ASSERT_TRUE(WaitUntil([&] { return Shot().Row(240)[400] == 0xFFFFFFu; })) << "the first cross";
  // Each cross reads its samples from the pen's press on and stops reading with the last of them,
  // in the same step: the next cross's samples wait for its own press.
  const fs::path samples = Device() / "dev" / "TOUCH", calibration = Device() / "dev" / "TOUCH.calibration";
  for (const auto& [x, y] :
       {std::pair{"2048", "2048"}, {"1024", "1024"}, {"1024", "3072"}, {"3072", "3072"}, {"3072", "1024"}}) {
    ASSERT_EQ(Tool("winctl", {"touchpanel", "push", x, y}), 0);
    ASSERT_EQ(Tap(400, 300), 0);
    const std::string queued = (m_dir / "queued.txt").string();
    // The queue's file is looked at first: winctl is asked once it is empty.
    ASSERT_TRUE(WaitForFiles({samples}, [&] {
      return FileText(samples).empty() && Winctl({"touchpanel", "queued"}, queued) == 0 && FileText(queued) == "0\n";
    }));
  }
  ASSERT_TRUE(WaitForFiles({calibration}, [&] { return Calibrated() == 0; }));

  // The pairing: Phone, its Settings, Connect makes the unit discoverable; then the phone pairs.
  // Each touch waits for the phone program's window it is meant for.
  Enter(MODE_PHONE);
  std::string phone;
  ASSERT_TRUE(WaitUntil([&] {
    const e2e::Listed front = Front();
    phone = front.program == "Kestrom" ? front.hwnd : "";
    return !phone.empty();
  })) << "the phone screen";
  ASSERT_TRUE(WaitForPictures({{e2e::SkinPicture(u"bt", u"dial_dn"), 10, 405}})) << "the phone's screen drawn";
  e2e::PauseBetweenPresses();
  ASSERT_EQ(Tap(448, 440), 0);
  ASSERT_TRUE(WaitUntil([&] {
    const e2e::Listed front = Front();
    return front.program == "Kestrom" && front.hwnd != phone;
  })) << "its settings";
  const fs::path stack = m_dir / "log" / "btsim.log";
  const size_t before = FileText(stack).size();
  ASSERT_EQ(Tap(210, 328), 0);
  ASSERT_TRUE(WaitForFiles({stack}, [&] {
    return std::regex_search(FileText(stack).substr(before), std::regex(" ind BM_MODE 0 mode=[24]\n"));
  })) << "discoverable";
  ASSERT_EQ(Tool("btsim", {"ctl", "pair"}), 0);
  ASSERT_EQ(Tool("btsim", {"ctl", "connect"}), 0);
  const std::string paired = "ResidentFlash/config/HU_BlueDevice.ini";
  ASSERT_TRUE(WaitForFiles({Device() / paired}, [&] { return fs::exists(Device() / paired); })) << "the phone stored";
  Stop();

  EXPECT_TRUE(FolderAsItStands(hu::testing::DeviceImage()) == image) << "the image as built";
  EXPECT_EQ(image.count(paired), 0u);
  EXPECT_TRUE(fs::is_symlink(Device() / "SDMMC")) << "the card";
  const std::string logo = FileText(Device() / config);

  // The next run finds what the unit kept; a fresh one starts from the image as built.
  Start();
  EXPECT_EQ(Calibrated(), 0);
  EXPECT_EQ(FileText(Device() / config), logo);
  EXPECT_TRUE(fs::exists(Device() / paired));
  Stop();
  Start({"--fresh"});
  EXPECT_NE(Calibrated(), 0);
  EXPECT_EQ(FileText(Device() / config), image.at(config));
  EXPECT_FALSE(fs::exists(Device() / paired));
  EXPECT_FALSE(fs::exists(Device() / "SDMMC"));
  Stop();
}

// The desktop takes the window away, as a window manager's kill or `xdotool windowclose` does:
// the set ends as when the window is closed, with 0 and no X error on the terminal.
TEST_F(RunHeadUnit, TheWindowTakenAwayByTheDesktopEndsTheSetAsItsCloseDoes) {
#if defined(__SANITIZE_ADDRESS__)
  // SDL's video start on a desktop loads the desktop's libraries, which lose blocks the leak check
  // then names; the headless screen runs under the sanitizers everywhere else.
  GTEST_SKIP() << "the desktop libraries SDL loads leak";
#endif
  const std::vector<std::string> path = {std::string("PATH=") + getenv("PATH")};
  const fs::path number = m_dir / "display.txt";
  e2e::Program desktop(
      "/bin/sh",
      {"-c", "exec Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>" + number.string() + " 2>/dev/null"}, path);
  ASSERT_TRUE(WaitForFiles({number}, [&] { return FileText(number).find('\n') != std::string::npos; })) << "a desktop";
  const std::string display = "DISPLAY=:" + FileText(number).substr(0, FileText(number).find('\n'));
  std::vector<std::string> env = Env();
  env.push_back(display);
  const std::string out = (m_dir / "out.txt").string();
  e2e::Program script(
      "/bin/sh",
      {"-c", "exec /bin/bash " + run_unit::RunScript() + " " + run_unit::BuildPath() + " > " + out + " 2>&1"}, env);
  ASSERT_TRUE(WaitForTheShellsWindow(env));
  const std::string window = (m_dir / "window.txt").string();
  ASSERT_EQ(
      e2e::Program("/bin/sh", {"-c", "exec xdotool search --name 'head unit' > " + window}, {display, path[0]}).Wait(),
      0);
  ASSERT_EQ(e2e::Program("/bin/sh", {"-c", "exec xdotool windowclose " + FileText(window)}, {display, path[0]}).Wait(),
            0);
  EXPECT_EQ(script.Wait(), 0);
  EXPECT_EQ(FileText(out).find("X Error"), std::string::npos) << FileText(out);
  EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
}

}  // namespace
