// The real mcusim binary on its pty: the start poll, a launcher key, control commands and its log.
#include "platform/testing/build_tree.h"
#include "platform/testing/wait_for.h"
#include "sim/mcu/McuFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using mcusim::Bytes;
using mcusim::Frame;

std::string Mcusim() { return hu::testing::BuildProgram("mcusim").string(); }

class McuSimTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_root = fs::temp_directory_path() / ("hu-mcusim-" + std::to_string(getpid()));
    fs::create_directories(m_root);
    setenv("HU_ROOT", m_root.c_str(), 1);
    m_log = m_root / "frames.log";
    PrepareLog();
    const std::string bin = Mcusim();
    const std::string log = m_log.string();
    char* argv[] = {const_cast<char*>(bin.c_str()), const_cast<char*>("--log"), const_cast<char*>(log.c_str()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!m_stderr.empty())
      posix_spawn_file_actions_addopen(&actions, 2, m_stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ(posix_spawn(&m_pid, bin.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The simulator is up once its socket exists; it links the pty before it binds the socket.
    ASSERT_TRUE(hu::testing::WaitFor([&] { return fs::exists(m_root / "dev" / "mcusim.sock"); }));
    m_fd = open((m_root / "dev" / "COM12").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(m_fd, 0);
    termios tio{};
    tcgetattr(m_fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_fd, TCSANOW, &tio);
  }
  void TearDown() override {
    if (m_fd >= 0) close(m_fd);
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status = 0;
      waitpid(m_pid, &status, 0);
    }
    fs::remove_all(m_root);
  }

  // What stands at the log's place before the MCU starts; where its standard error goes.
  virtual void PrepareLog() {}

  void Send(const Bytes& raw) { ASSERT_EQ(write(m_fd, raw.data(), raw.size()), static_cast<ssize_t>(raw.size())); }
  // The next `count` frames from the MCU; fewer when none comes for 10 s.
  std::vector<Frame> Frames(size_t count) {
    std::vector<Frame> frames;
    while (frames.size() < count) {
      pollfd ready{m_fd, POLLIN, 0};
      if (poll(&ready, 1, 10'000) != 1) break;
      unsigned char chunk[256];
      ssize_t n = read(m_fd, chunk, sizeof chunk);
      if (n <= 0) break;
      m_reader.Feed(chunk, static_cast<size_t>(n), [&](const Frame& f, const Bytes&) { frames.push_back(f); });
    }
    return frames;
  }
  // What `mcusim WORDS` prints on its standard output; expects the exit status.
  std::string Run(const std::string& words, int status) {
    const fs::path out = m_root / "out.txt";
    const int code = system((Mcusim() + " " + words + " > " + out.string() + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(code), status) << words;
    std::ifstream in(out);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  std::string Answer(const std::string& words) { return Run("ctl " + words, 0); }
  int Ctl(const std::string& words) {
    return WEXITSTATUS(system((Mcusim() + " ctl " + words + " > /dev/null").c_str()));
  }

  fs::path m_root, m_log, m_stderr;
  pid_t m_pid = 0;
  int m_fd = -1;
  mcusim::FrameReader m_reader;
};

TEST_F(McuSimTest, AnswersStartPollKeysAndControl) {
  Send({0x55, 0x02, 0x10, 0x01, 0xED});  // start poll
  auto start = Frames(3);
  ASSERT_EQ(start.size(), 3u);
  EXPECT_EQ(start[0].cmd, 0x00);
  EXPECT_EQ(start[0].data.size(), 27u);
  EXPECT_EQ(start[1].cmd, 0x44);
  EXPECT_EQ(start[1].data[0], 0x80);
  EXPECT_EQ(start[2].cmd, 0x10);
  EXPECT_EQ(start[2].data, Bytes{1});  // home after power-up

  Send(mcusim::Encode(0x41, {1, 0x26}));  // the tile game's launcher key
  auto mode = Frames(1);
  ASSERT_EQ(mode.size(), 1u);
  EXPECT_EQ(mode[0].cmd, 0x10);
  EXPECT_EQ(mode[0].data, Bytes{40});

  Send(mcusim::Encode(0x02, {5}));  // phone state, echoed
  auto echo = Frames(1);
  ASSERT_EQ(echo.size(), 1u);
  EXPECT_EQ(echo[0].cmd, 0x08);
  EXPECT_EQ(echo[0].data, Bytes{5});
  Send(mcusim::Encode(0x02, {0x20, '4', '2'}));  // the caller's number: no echo
  Send(mcusim::Encode(0x02, {1}));
  echo = Frames(1);
  ASSERT_EQ(echo.size(), 1u);
  EXPECT_EQ(echo[0].data, Bytes{1});

  EXPECT_EQ(Ctl("volume 25"), 0);
  auto volume = Frames(1);
  ASSERT_EQ(volume.size(), 1u);
  EXPECT_EQ(volume[0].data, (Bytes{0x81, 0, 25}));

  EXPECT_EQ(Ctl("frame 55 03 10 10 02 DB"), 0);
  auto raw = Frames(1);
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0].cmd, 0x10);
  EXPECT_NE(Ctl("fly away"), 0);

  // The run's mark, then the frames, each line after its time.
  std::ifstream log(m_log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) {
    EXPECT_TRUE(std::regex_match(line.substr(0, 13), std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d )"))) << line;
    lines.push_back(line.substr(13));
  }
  ASSERT_GE(lines.size(), 10u);
  EXPECT_TRUE(std::regex_match(
      lines[0], std::regex("===== mcusim \\(pid " + std::to_string(m_pid) + "\\) starts, \\d{4}-\\d\\d-\\d\\d")))
      << lines[0];
  lines.erase(lines.begin());
  EXPECT_EQ(lines[0], "< 55 02 10 01 ED");
  EXPECT_EQ(lines[1].substr(0, 8), "> 55 1D ");
  EXPECT_EQ(lines.back(), "> 55 03 10 10 02 DB");

  // `log` answers with the last frames of the same log.
  const std::string last = Answer("log 2");
  EXPECT_EQ(last.substr(0, 11), "ok 2 frames") << last;
  EXPECT_NE(last.find("> 55 03 10 10 02 DB\n"), std::string::npos) << last;
  EXPECT_EQ(last.find("< 55 02 10 01 ED"), std::string::npos) << last;
  EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 3);
  EXPECT_EQ(Answer("log").rfind("ok " + std::to_string(lines.size()) + " frames\n", 0), 0u) << "all, fewer than 20";
}

// The video switch, the backlight and the power are the device files dev/video, dev/backlight and
// dev/power, one word each, written before `ctl` answers; without the MCU nothing drives the
// video, darkens the panel nor powers the unit off.
TEST_F(McuSimTest, TellsTheVideoSwitchTheBacklightAndThePowerInTheDeviceFiles) {
  auto word = [&](const char* file) {
    std::ifstream in(m_root / "dev" / file);
    std::string text;
    in >> text;
    return text;
  };
  EXPECT_EQ(word("video"), "none");
  EXPECT_EQ(word("backlight"), "on");
  EXPECT_EQ(word("power"), "on");
  EXPECT_EQ(Ctl("reverse on"), 0);
  EXPECT_EQ(word("video"), "camera");
  EXPECT_EQ(Ctl("reverse off"), 0);
  EXPECT_EQ(word("video"), "none");
  EXPECT_EQ(Ctl("power off"), 0);
  EXPECT_EQ(word("backlight"), "off");
  EXPECT_EQ(word("power"), "off");
  EXPECT_EQ(Ctl("power on"), 0);
  EXPECT_EQ(word("backlight"), "on");
  EXPECT_EQ(word("power"), "on");
  EXPECT_EQ(Ctl("backlight off"), 0);
  EXPECT_EQ(word("backlight"), "off");
  EXPECT_EQ(word("power"), "on") << "the backlight alone leaves the unit powered";
  EXPECT_EQ(Ctl("reverse on"), 0);
  kill(m_pid, SIGTERM);
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = 0;
  EXPECT_FALSE(fs::exists(m_root / "dev" / "video"));
  EXPECT_FALSE(fs::exists(m_root / "dev" / "backlight"));
  EXPECT_FALSE(fs::exists(m_root / "dev" / "power"));
}

// Help is there without a running MCU; a command it cannot carry out is refused with why and a
// non-zero exit, and nothing reaches the shell.
TEST_F(McuSimTest, ListsItsCommandsAndRefusesWhatItCannotDo) {
  const std::string help = Run("ctl help", 0);
  for (const char* command : {"mode N", "key SRC KEY", "log [COUNT]", "radio freq F", "disc load", "wheel press K"})
    EXPECT_NE(help.find(command), std::string::npos) << command;
  EXPECT_EQ(Run("ctl", 2), "");  // the list goes to the error stream

  for (const char* refused : {"help me", "fly away", "mode 99", "mode 0", "mode 3", "radio freq 12000", "volume 41",
                              "key 1 300", "log 0", "log many"}) {
    const std::string answer = Run("ctl " + std::string(refused), 1);
    EXPECT_EQ(answer.rfind("error: ", 0), 0u) << refused << ": " << answer;
  }
  EXPECT_NE(Run("ctl fly away", 1).find("mcusim ctl help"), std::string::npos);
  EXPECT_EQ(Run("ctl state", 0), "mode 1 volume 15 mute off phone 0 source 0 reverse off power on backlight on\n");
  EXPECT_EQ(Ctl("mode 43"), 0);
  const auto first = Frames(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].data, Bytes{43}) << "a refused command sent nothing before it";
}

// An MCU of someone's own linked in its place while it ran keeps its line when the simulator ends;
// the simulator's socket goes with it.
TEST_F(McuSimTest, EndingLeavesALineSomeoneLinkedSince) {
  const fs::path port = m_root / "dev" / "COM12";
  const fs::path theirs = m_root / "their-line";
  fs::remove(port);
  fs::create_symlink(theirs, port);
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
  m_pid = 0;
  EXPECT_EQ(fs::read_symlink(port), theirs);
  EXPECT_FALSE(fs::exists(m_root / "dev" / "mcusim.sock"));
}

// A second MCU on the same device is refused before it touches anything: it says which MCU plays
// the line, and the first one's line, socket and video switch stay, the first answering on.
TEST_F(McuSimTest, ASecondMcuOnTheSameDeviceIsRefusedAndLeavesTheFirstAsItIs) {
  EXPECT_EQ(Ctl("reverse on"), 0);
  const fs::path dev = m_root / "dev";
  const fs::path line = fs::read_symlink(dev / "COM12");
  const auto socket = fs::status(dev / "mcusim.sock").type();
  const std::string said = (m_root / "second.txt").string();
  const int status = system((Mcusim() + " --log " + (m_root / "second.log").string() + " 2> " + said).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(said);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mcusim: an MCU runs on " + m_root.string() +
                                                                     " already: mcusim (pid " + std::to_string(m_pid) +
                                                                     "); it is left as it is\n");
  EXPECT_EQ(fs::read_symlink(dev / "COM12"), line);
  EXPECT_EQ(fs::status(dev / "mcusim.sock").type(), socket);
  std::ifstream video(dev / "video");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(video), {}), "camera\n");
  EXPECT_FALSE(fs::exists(m_root / "second.log")) << "nothing made";
  EXPECT_EQ(Ctl("volume 25"), 0);
  const auto volume = Frames(2);  // the reverse gear's frame, then the volume's
  ASSERT_EQ(volume.size(), 2u);
  EXPECT_EQ(volume[1].data, (Bytes{0x81, 0, 25}));

  // Once the first has ended, however, the device is free for another.
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
  m_pid = 0;
  const std::string bin = Mcusim();
  char* argv[] = {const_cast<char*>(bin.c_str()), nullptr};
  ASSERT_EQ(posix_spawn(&m_pid, bin.c_str(), nullptr, nullptr, argv, environ), 0);
  // The killed one's socket is left behind; the new one's answers once it is in its place.
  const std::string state = bin + " ctl state > /dev/null 2>&1";
  EXPECT_TRUE(hu::testing::WaitFor([&] { return WEXITSTATUS(system(state.c_str())) == 0; }));
  EXPECT_EQ(Run("ctl state", 0).rfind("mode 1 ", 0), 0u);
}

// A scenario file named in `mcusim ctl` is the caller's: a relative name is taken from the folder
// the command is typed in, wherever the MCU was started.
TEST_F(McuSimTest, AScenarioFileNamedRelativelyIsTakenFromTheCallersFolder) {
  const fs::path folder = m_root / "stick";
  fs::create_directories(folder);
  std::ofstream(folder / "stick.txt") << "Music/\n  one.mp3\n";
  const std::string mcusim = Mcusim() + " ctl ";
  const fs::path out = m_root / "answer.txt";
  const auto answer = [&](const std::string& words) {
    system(("cd " + folder.string() + " && " + mcusim + words + " > " + out.string()).c_str());
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
  };
  for (const std::string medium : {"usb", "sd", "ipod"}) EXPECT_EQ(answer(medium + " load stick.txt"), "ok") << medium;
  EXPECT_EQ(answer("disc load stick.txt"), "ok");
  EXPECT_EQ(answer("usb load missing.txt"), "error: " + (folder / "missing.txt").string() + ": cannot be read");
  EXPECT_EQ(answer("disc eject"), "ok");
  EXPECT_EQ(answer("disc load 12"), "ok") << "a CD of 12 tracks is no file";
}

// A device root that is not there is refused with its name, and nothing is made in its place.
TEST(McuSimUnit, RefusesADeviceThatIsNotThere) {
  const fs::path missing = fs::temp_directory_path() / ("hu-mcusim-missing-" + std::to_string(getpid()));
  const fs::path said = fs::temp_directory_path() / ("hu-mcusim-said-" + std::to_string(getpid()));
  const int status = system(("HU_ROOT=" + missing.string() + " " + Mcusim() + " 2> " + said.string()).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(said);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "mcusim: no device at " + missing.string() + " (HU_ROOT names the device root)\n");
  EXPECT_FALSE(fs::exists(missing));
  fs::remove(said);
}

// Without HU_ROOT, both the simulator and `mcusim ctl` take the running unit's device of the build
// tree that holds the program (`make run`'s), from whatever folder they are run.
TEST(McuSimUnit, CtlFindsTheSimulatorOfItsBuildTreeFromAnyFolder) {
  const fs::path tree = fs::temp_directory_path() / ("hu-mcusim-tree-" + std::to_string(getpid()));
  fs::create_directories(tree / "bin");
  fs::create_directories(tree / "run" / "device");
  fs::copy_file(Mcusim(), tree / "bin" / "mcusim");
  const std::string bin = (tree / "bin" / "mcusim").string();
  char* argv[] = {const_cast<char*>(bin.c_str()), nullptr};
  const std::string root = std::getenv("HU_ROOT") ? std::getenv("HU_ROOT") : "";
  unsetenv("HU_ROOT");
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv, environ), 0);
  EXPECT_TRUE(hu::testing::WaitFor([&] { return fs::exists(tree / "run" / "device" / "dev" / "mcusim.sock"); }));
  const int status = system(("cd / && " + bin + " ctl state > /dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (!root.empty()) setenv("HU_ROOT", root.c_str(), 1);
  fs::remove_all(tree);
}

TEST_F(McuSimTest, RunsTheModelsClockOnItsOwn) {
  // A seek up from 87.50 MHz steps on the MCU's clock and stops at the station on 87.90.
  EXPECT_EQ(Ctl("key 2 20"), 0);
  const auto seek = Frames(6);
  ASSERT_EQ(seek.size(), 6u);
  EXPECT_EQ(seek[0].data, (Bytes{0x81, 1, 0x22, 0x2E}));
  EXPECT_EQ(seek[3].data, (Bytes{0x81, 1, 0x22, 0x4C}));
  EXPECT_EQ(seek[4].data.at(0), 0x80);
  EXPECT_EQ((seek[4].data.at(4) << 8) | seek[4].data.at(5), 8790);
  EXPECT_EQ(seek[5].data, (Bytes{0x82, 1}));
}

TEST_F(McuSimTest, AControlClientThatNeverEndsItsLineHoldsNothingUpAndIsDropped) {
  const int stalled = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, (m_root / "dev" / "mcusim.sock").c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(connect(stalled, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(write(stalled, "volume 3", 8), 8);  // and no line feed, ever

  // The shell is answered and other clients are served meanwhile.
  Send({0x55, 0x02, 0x10, 0x01, 0xED});
  EXPECT_EQ(Frames(3).size(), 3u);
  EXPECT_EQ(Ctl("volume 25"), 0);
  auto volume = Frames(1);
  ASSERT_EQ(volume.size(), 1u);
  EXPECT_EQ(volume[0].data, (Bytes{0x81, 0, 25}));

  // Its time runs out: it is closed without an answer, and its half line did nothing.
  pollfd closed{stalled, POLLIN, 0};
  ASSERT_EQ(poll(&closed, 1, 30000), 1);
  char byte;
  EXPECT_EQ(read(stalled, &byte, 1), 0);
  close(stalled);
  EXPECT_EQ(Ctl("state"), 0);
  std::ifstream log(m_log);
  const std::string frames((std::istreambuf_iterator<char>(log)), {});
  EXPECT_EQ(frames.find("81 00 03"), std::string::npos);
}

// A FIFO named as the log never holds the MCU: it is refused with one line, and the MCU comes up
// on its line and answers.
class McuSimFifoLog : public McuSimTest {
protected:
  void PrepareLog() override {
    ASSERT_EQ(mkfifo(m_log.c_str(), 0600), 0);
    m_stderr = m_root / "stderr.txt";
  }
};

TEST_F(McuSimFifoLog, IsRefusedWithOneLineAndTheMcuAnswers) {
  Send({0x55, 0x02, 0x10, 0x01, 0xED});  // start poll
  EXPECT_EQ(Frames(3).size(), 3u);
  std::ifstream said(m_stderr);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(said), {}),
            "mcusim: log " + m_log.string() + " is not a regular file; running on without it\n");
}

}  // namespace
