// A running unit is never harmed by another command, its programs end with its `run-headunit`
// however that ends, and the terminal and the logs say what happened.
#include "run_headunit_fixture.h"
#include "shell/core/base/ShellModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <signal.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using run_unit::FileText;
using run_unit::ProcessesOfDesktop;
using run_unit::ScriptArgs;
using run_unit::WaitForFiles;

// The pid a lock's holder wrote there: "mcusim (pid 1234)".
std::string HolderPid(const fs::path& lock) {
  std::smatch found;
  const std::string text = FileText(lock);
  return std::regex_search(text, found, std::regex(R"(\(pid (\d+)\))")) ? found[1].str() : "";
}

// The lines of a log without their times, each checked to have one ("12:00:01.234 ").
std::vector<std::string> StampedLines(const fs::path& log) {
  std::vector<std::string> lines;
  std::istringstream text(FileText(log));
  for (std::string line; std::getline(text, line);) {
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\d\d:\d\d:\d\d\.\d\d\d )"))) << log << ": " << line;
    lines.push_back(line.size() > 13 ? line.substr(13) : "");
  }
  return lines;
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0) found.push_back(line);
  return found;
}

class UnitGuard : public run_unit::UnitState {
protected:
  fs::path Desktop() const { return m_dir / "desktop"; }
  // What a command wrote to its standard output and error, and its exit status.
  int Said(const std::string& command, const std::vector<std::string>& env, std::string* said) {
    const fs::path out = m_dir / "said.txt";
    const int status = e2e::Program("/bin/sh", {"-c", "exec " + command + " > " + out.string() + " 2>&1"}, env).Wait();
    *said = FileText(out);
    return status;
  }
  // The phone program has started its stack: the whole unit is up.
  void WaitForThePhone() {
    ASSERT_TRUE(WaitForFiles({Desktop() / "btsim.sock"}, [&] { return fs::exists(Desktop() / "btsim.sock"); }))
        << "the phone program";
  }
  std::string Script(const std::string& args) {
    return "/bin/bash " + run_unit::RunScript() + " " + args + run_unit::BuildPath();
  }
  // Every entry of the device by name, a link with its target; not the new text of a file that
  // the unit is rewriting just then ("<file>.tmp", moved over the file a moment later).
  std::map<std::string, std::string> Entries() {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(Device()); it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = it->path().lexically_relative(Device()).string();
      std::error_code ignored;
      if (!name.ends_with(".tmp"))
        entries[name] = it->is_symlink() ? fs::read_symlink(it->path(), ignored).string() : "";
      if (it->is_symlink()) it.disable_recursion_pending();
    }
    return entries;
  }
};

// With the unit up, a second run, a fresh start and a second MCU on its device each say which unit
// runs there and end with an error: every entry of the device stays (the MCU's line and socket
// with it), the MCU and the shell go on answering, and the unit runs on.
TEST_F(UnitGuard, AnotherRunAFreshStartOrASecondMcuIsRefusedAndTheUnitStaysWhole) {
  Start();
  WaitForThePhone();
  ASSERT_EQ(Tool("btsim", {"ctl", "connect"}), 0);
  const auto before = Entries();
  ASSERT_EQ(before.count("dev/COM12"), 1u);
  const std::string script = std::to_string(m_script->Pid());
  const std::string unit = "run-headunit (pid " + script + ") of " + run_unit::BuildPath();
  const std::string mcu = HolderPid(Device() / "dev" / "mcusim.lock");
  ASSERT_FALSE(mcu.empty());
  const std::string runRefused =
      "run-headunit: a unit runs on " + Device().string() + " already: " + unit + "; it is left as it is";
  const struct {
    std::string command;
    std::vector<std::string> env;
    std::string said;
  } refused[] = {
      {Script(""), ScriptEnv(), runRefused},
      {Script("--fresh "), ScriptEnv(), runRefused},
      {e2e::Bin("mcusim"), m_env,
       "mcusim: an MCU runs on " + Device().string() + " already: mcusim (pid " + mcu + "), in the unit of " + unit +
           "; it is left as it is\n"},
  };
  for (const auto& command : refused) {
    SCOPED_TRACE(command.command);
    std::string said;
    EXPECT_EQ(Said(command.command, command.env, &said), 1);
    EXPECT_EQ(said.rfind(command.said, 0), 0u) << said;
    const auto after = Entries();
    for (const auto& [name, target] : before)
      EXPECT_TRUE(after.count(name) && after.at(name) == target) << name << " is gone or changed";
  }
  EXPECT_TRUE(m_script->Running());
  EXPECT_EQ(McuCtl({"state"}), 0);
  Enter(MODE_RADIO);  // the MCU and the shell still speak on the line
  ASSERT_EQ(Tool("btsim", {"ctl", "state"}), 0);
  EXPECT_NE(FileText(m_dir / "answer.txt").find("links hfp"), std::string::npos) << "the phone still linked";
  Stop();
}

// Killed outright, the script runs nothing more: its programs end all the same, those the shell
// started too, and a run started at once comes up; also when it was killed while it was still
// making the unit's device, whose copy goes on writing until it is ended, and when its whole
// process group was killed (kill -9 %1, a timeout).
TEST_F(UnitGuard, KilledOutrightItsProgramsEndAndTheNextRunComesUpAtOnce) {
  // A copy that never ends: it writes on into its target, as a long one does.
  const fs::path slow = m_dir / "slow";
  fs::create_directories(slow);
  std::ofstream(slow / "cp") << "#!/bin/sh\nmkdir -p \"$3\"\ni=0\n"
                                "while :; do i=$((i + 1)); : > \"$3/part$i\"; sleep 0.01; done\n";
  fs::permissions(slow / "cp", fs::perms::owner_all);
  const std::string path = std::string("PATH=") + getenv("PATH");
  const struct {
    const char* when;
    std::vector<std::string> env;
    fs::path seen;  // what shows that the run is there
    bool group;     // the script's whole process group killed, not the script alone
  } cases[] = {
      {"while it copies the device",
       {"PATH=" + slow.string() + ":" + getenv("PATH")},
       Device().string() + ".new/part1",
       false},
      {"once the unit is up", {}, Desktop() / "btsim.sock", false},
      {"with its whole group, once the unit is up", {}, Desktop() / "btsim.sock", true},
  };
  for (const auto& killed : cases) {
    SCOPED_TRACE(killed.when);
    std::vector<std::string> env = killed.env;
    env.push_back("HU_UNIT_RUN=killed");
    fs::remove(killed.seen);  // what an earlier run left there shows nothing of this one
    std::vector<std::string> args = ScriptArgs();
    // setsid runs the script in its place, the leader of a group (and session) of its own.
    if (killed.group) args.insert(args.begin(), "/bin/bash");
    m_script = std::make_unique<e2e::Program>(killed.group ? "/usr/bin/setsid" : "/bin/bash", args, ScriptEnv(env));
    ASSERT_TRUE(WaitForFiles({killed.seen}, [&] { return fs::exists(killed.seen); }));
    if (killed.group) { ASSERT_EQ(getpgid(m_script->Pid()), m_script->Pid()); }
    kill(killed.group ? -m_script->Pid() : m_script->Pid(), SIGKILL);
    m_script->Wait();
    Start();
    WaitForThePhone();
    EXPECT_TRUE(e2e::WaitUntil([&] { return hu::testing::ProcessesWith("HU_UNIT_RUN=killed").empty(); }))
        << "a program of the killed run";
    EXPECT_FALSE(fs::exists(Device().string() + ".new"));
    Stop();
  }
}

// The terminal says which program of the unit ended and how: the MCU's end leaves the unit
// running, the shell's ends it.
TEST_F(UnitGuard, TheTerminalSaysWhichProgramEndedAndHow) {
  Start();
  const fs::path run = m_dir / "run.txt";
  const std::string mcu = HolderPid(Device() / "dev" / "mcusim.lock");
  ASSERT_FALSE(mcu.empty());
  kill(std::stoi(mcu), SIGTERM);
  EXPECT_TRUE(WaitForFiles({run}, [&] {
    return FileText(run).find("run-headunit: mcusim ended with status 0; the unit runs on without its MCU") !=
           std::string::npos;
  })) << FileText(run);
  EXPECT_TRUE(m_script->Running());

  pid_t shell = 0;
  for (pid_t pid : ProcessesOfDesktop(Desktop()))
    if (FileText("/proc/" + std::to_string(pid) + "/comm") == "Orvane\n") shell = pid;
  ASSERT_GT(shell, 0);
  kill(shell, SIGKILL);
  EXPECT_NE(m_script->Wait(), 0);
  EXPECT_NE(FileText(run).find("run-headunit: Orvane was ended by signal SIGKILL; the unit stops\n"), std::string::npos)
      << FileText(run);
  EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessesOfDesktop(Desktop()).empty(); }));
}

// Every line of the unit's logs carries its time, and each run marks where it begins: the
// programs' standard error (stderr.log), a program's traces, the MCU's frames.
TEST_F(UnitGuard, EveryLogLineHasItsTimeAndEachRunMarksItsStart) {
  const auto marks = [&](const char* log, const std::string& program) {
    return LinesStartingWith(StampedLines(m_dir / "log" / log), "===== " + program + " (pid ").size();
  };
  std::vector<std::string> scripts;
  for (size_t run = 1; run <= 2; ++run) {
    Start();
    const fs::path logs = m_dir / "log";
    ASSERT_TRUE(WaitForFiles({logs / "Kestrom.log"}, [&] { return marks("Kestrom.log", "Kestrom") == run; }))
        << "the phone program";
    ASSERT_TRUE(WaitForFiles({logs / "btsim.log"}, [&] { return marks("btsim.log", "btsim") == run; })) << "its stack";
    scripts.push_back(std::to_string(m_script->Pid()));
    Stop();
  }
  const std::vector<std::string> errors = StampedLines(m_dir / "log" / "stderr.log");
  const std::vector<std::string> runs = LinesStartingWith(errors, "===== run-headunit (pid ");
  ASSERT_EQ(runs.size(), 2u);
  for (size_t i = 0; i < runs.size(); ++i)
    EXPECT_TRUE(
        std::regex_match(runs[i], std::regex("===== run-headunit \\(pid " + scripts[i] +
                                             "\\) starts, \\d{4}-\\d\\d-\\d\\d: the unit on " + Device().string())))
        << runs[i];
  EXPECT_EQ(errors.front(), runs.front());
  EXPECT_GE(errors.size(), 3u) << "what the supervisor and the programs wrote";
  // The frame log is the last run's (each run starts it anew here).
  EXPECT_EQ(StampedLines(Log()).front().rfind("===== mcusim (pid ", 0), 0u);
}

// A HU_ROOT that names no unit's device is refused with its name before anything starts, and
// nothing is made in its place.
TEST_F(UnitGuard, ADeviceThatIsNotThereIsRefusedWithItsName) {
  const fs::path missing = m_dir / "devcie", empty = m_dir / "empty";
  fs::create_directories(empty);
  const std::pair<fs::path, std::string> cases[] = {
      {missing, " names no device: there is no such folder\n"},
      {empty, " names no device: it holds no ResidentFlash2/app/Orvane.exe"},
  };
  for (const auto& [root, why] : cases) {
    SCOPED_TRACE(root);
    std::string said;
    EXPECT_EQ(Said(Script(""), ScriptEnv({"HU_ROOT=" + root.string()}), &said), 2);
    EXPECT_EQ(said.rfind("run-headunit: HU_ROOT=" + root.string() + why, 0), 0u) << said;
    EXPECT_TRUE(ProcessesOfDesktop(Desktop()).empty());
  }
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(fs::is_empty(empty));
}

// A command written wrongly (an argument it does not take, a folder that is no build) says what
// was wrong and how it is written, with 2; --help says how with 0. A device that is the image as
// built, as HU_ROOT or under HU_RUN, is refused with 2 (--fresh would take the image away), and a
// lock that is not a file with 1, in a sentence. Nothing runs, and nothing is made anywhere.
TEST_F(UnitGuard, WrongArgumentsAndPlacesAreRefusedBeforeAnythingRuns) {
  const std::string script = "/bin/bash " + run_unit::RunScript() + " ";
  const std::string supervisor = e2e::Bin("run-headunit");
  const std::string build = run_unit::BuildPath(), image = hu::testing::DeviceImage().string();
  const fs::path locked = m_dir / "locked";
  fs::create_directories(locked / "device.lock");
  const bool imageLocked = fs::exists(image + ".lock");
  const struct {
    std::string command;
    std::vector<std::string> env;
    int code;
    std::string said;  // how the answer starts
    bool usage;
  } cases[] = {
      {script + "--help " + build, ScriptEnv(), 0, "usage: run-headunit [--fresh] [BUILD]", true},
      {supervisor + " --help", ScriptEnv(), 0, "usage: run-headunit [--fresh] [BUILD]", true},
      {script + "nosuchbuild", ScriptEnv(), 2, "run-headunit: nosuchbuild is not a build of the unit", true},
      {script + m_dir.string(), ScriptEnv(), 2, "run-headunit: " + m_dir.string() + " is not a build of the unit",
       true},
      {supervisor + " " + m_dir.string(), ScriptEnv(), 2,
       "run-headunit: " + m_dir.string() + " is not a build of the unit: it holds no bin/Orvane", true},
      {script + "--frob " + build, ScriptEnv(), 2, "run-headunit: unknown argument: --frob\n", true},
      {supervisor + " --fresh " + build + " " + build, ScriptEnv(), 2, "run-headunit: unknown argument: " + build,
       true},
      {script + build, ScriptEnv({"HU_ROOT=" + image}), 2,
       "run-headunit: HU_ROOT=" + image + " is the image as built, which stays as built", false},
      {script + "--fresh " + build, ScriptEnv({"HU_RUN=" + build}), 2,
       "run-headunit: HU_RUN=" + build + " puts the unit's own device on the image as built", false},
      {script + build, ScriptEnv({"HU_RUN=" + locked.string()}), 1,
       "run-headunit: the unit's lock " + (locked / "device.lock").string() +
           " is a folder; the lock must be a file of its own: remove what stands there, then run again\n",
       false},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.command);
    std::string said;
    EXPECT_EQ(Said(refused.command, refused.env, &said), refused.code);
    EXPECT_EQ(said.rfind(refused.said, 0), 0u) << said;
    EXPECT_EQ(said.find("usage: run-headunit [--fresh] [BUILD]") != std::string::npos, refused.usage) << said;
    EXPECT_TRUE(ProcessesOfDesktop(Desktop()).empty());
  }
  EXPECT_FALSE(fs::exists(Device())) << "no device made";
  EXPECT_TRUE(fs::is_directory(locked / "device.lock"));
  EXPECT_FALSE(fs::exists(locked / "device"));
  EXPECT_EQ(fs::exists(image + ".lock"), imageLocked) << "no lock beside the image";
  EXPECT_TRUE(fs::exists(fs::symlink_status(image + "/ResidentFlash2/app/Orvane.exe"))) << "the image stays";
}

// An MCU already on the device refuses the unit's own: the terminal says so and that the unit runs
// with that MCU, which the shell then speaks to; the unit runs on, and the other MCU is left be.
TEST_F(UnitGuard, TheUnitsOwnMcuRefusedForAnotherTheUnitRunsWithTheOneThere) {
  hu::testing::CopyDeviceImage(hu::testing::DeviceImage(), Device());
  e2e::Program other(e2e::Bin("mcusim"), {"--log", Log().string()}, {"HU_ROOT=" + Device().string()});
  const fs::path socket = Device() / "dev" / "mcusim.sock";
  ASSERT_TRUE(WaitForFiles({socket}, [&] { return fs::exists(socket); })) << "the other MCU";
  const fs::path run = m_dir / "run.txt";
  m_script = std::make_unique<e2e::Program>("/bin/bash", ScriptArgs(), ScriptEnv(), run.string());
  const std::string refused = "run-headunit: the unit's own mcusim was refused: an MCU runs on " + Device().string() +
                              " already (mcusim (pid " + std::to_string(other.Pid()) +
                              ")); the unit runs with the MCU already there\n";
  EXPECT_TRUE(WaitForFiles({run}, [&] { return FileText(run).find(refused) != std::string::npos; })) << FileText(run);
  WaitForTheLauncher();  // the shell reported home to the MCU already there
  Enter(MODE_RADIO);
  EXPECT_TRUE(m_script->Running());
  EXPECT_EQ(FileText(run).find("without its MCU"), std::string::npos) << FileText(run);
  Stop();
  EXPECT_TRUE(other.Running()) << "the MCU already there is left as it was";
}

// Every log the README names is there from the unit's start, its start mark first: the shell's
// before anything has made it trace. stderr.log holds what no program's own log has: a program
// whose log is refused (a folder at its place) says so there, and its traces go there instead;
// the traces that are in a program's own log are not in stderr.log too.
TEST_F(UnitGuard, EveryLogIsThereFromTheStartAndStderrLogHoldsWhatNoOtherLogHas) {
  const fs::path logs = m_dir / "log";
  fs::create_directories(logs / "Kestrom.log");
  Start();
  for (const auto& [log, program] : std::vector<std::pair<fs::path, std::string>>{
           {logs / "Orvane.log", "Orvane"}, {logs / "stderr.log", "run-headunit"}, {Log(), "mcusim"}}) {
    SCOPED_TRACE(log);
    const std::vector<std::string> lines = StampedLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("===== " + program + " (pid ", 0), 0u) << lines.front();
  }
  WaitForThePhone();
  EXPECT_EQ(StampedLines(logs / "btsim.log").front().rfind("===== btsim (pid ", 0), 0u);
  const fs::path errorsLog = logs / "stderr.log";
  const auto has = [&](const std::string& line) {
    const std::vector<std::string> errors = StampedLines(errorsLog);
    return std::find(errors.begin(), errors.end(), line) != errors.end();
  };
  EXPECT_TRUE(WaitForFiles({errorsLog}, [&] {
    return has("HU_LOG: " + (logs / "Kestrom.log").string() + " is not a regular file; tracing on without it");
  })) << FileText(errorsLog);
  EXPECT_TRUE(WaitForFiles({errorsLog}, [&] {
    const std::vector<std::string> found = LinesStartingWith(StampedLines(errorsLog), "[KESTROM]");
    return !found.empty();
  })) << "the phone program's traces";
  for (const std::string& line : StampedLines(logs / "Orvane.log")) EXPECT_FALSE(!line.empty() && has(line)) << line;
  Stop();
}

}  // namespace
