// The window server with real programs: each test runs its own server on a private desktop and
// device root, starts the test programs as a person would, and looks at the screen with winctl.
#include "hu/desktop_link.h"
#include "hu/screen.h"
#include "hu/socket_io.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/desktop_listening.h"
#include "platform/testing/desktop_program.h"
#include "platform/testing/temp_device_root.h"
#include "platform/testing/test_programs.h"
#include "platform/testing/uncovering_cases.h"
#include "platform/testing/wait_for.h"
#include "platform/winserver/video_picture.h"
#include "win/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hu::testing::WaitFor;

std::string Bin(const std::string& name) { return hu::testing::BuildProgram(name).string(); }
std::string Program(const std::string& name) { return hu::testing::TestProgram(name).string(); }

// Connections to the server made by other processes, each within its program's share, and handed
// to this test: the server counts them as theirs, so the test plays many programs at once. Fewer
// than asked when the server took no more. With greet, each says Hello as soon as it is made (its
// answer is left to the test), within the server's time for it.
std::vector<int> ConnectionsOfOtherPrograms(const std::string& socketPath, size_t count, bool greet = false) {
  const std::vector<uint8_t> hello = hu::desk::Frame(hu::desk::Hello{}, 1);
  std::vector<int> fds;
  while (fds.size() < count) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) break;
    const size_t share = std::min<size_t>(count - fds.size(), hu::desk::kMaxConnectionsPerProgram);
    const pid_t child = ::fork();
    if (child == 0) {
      const uint8_t one = 1;
      for (size_t i = 0; i < share; ++i) {
        const int fd = hu::desk::ConnectUnix(socketPath);
        if (greet && fd >= 0) hu::desk::WriteAll(fd, hello.data(), hello.size());
        hu::desk::WriteAll(pair[1], &one, 1, fd);
      }
      _exit(0);
    }
    ::close(pair[1]);
    waitpid(child, nullptr, 0);
    const size_t before = fds.size();
    uint8_t byte;
    while (hu::desk::ReceiveSome(pair[0], &byte, 1, &fds) > 0) {}
    ::close(pair[0]);
    if (fds.size() - before < share) break;
  }
  return fds;
}

class DesktopTest : public ::testing::Test {
protected:
  void SetUp() override {
    desktop = root.Path() / "desktop";
    StartServer({});
  }

  void StartServer(const std::vector<std::string>& settings) {
    server = Spawn({Bin("winserver"), "--display", "none"}, {}, settings);
    ASSERT_TRUE(WaitFor([&] { return hu::testing::DesktopListening((desktop / "socket").string()); }));
  }

  void TearDown() override {
    for (pid_t pid : running) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // Starts a program on this desktop and device root; stdout goes to the file when one is named.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& out = {},
              const std::vector<std::string>& settings = {}) {
    const pid_t pid = hu::testing::SpawnOnDesktop(args, desktop.string(), root.Path().string(), settings, out);
    EXPECT_GT(pid, 0);
    running.push_back(pid);
    return pid;
  }

  int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    std::erase(running, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Run(const std::vector<std::string>& args, const std::string& out = {}) { return Wait(Spawn(args, out)); }
  int Winctl(std::vector<std::string> args, const std::string& out = {}) {
    args.insert(args.begin(), Bin("winctl"));
    return Run(args, out);
  }
  pid_t Window(const std::string& name, const std::string& color, int l, int t, int r, int b) {
    pid_t pid = Spawn({Program("hu_winapp"), "window", name, color, std::to_string(l), std::to_string(t),
                       std::to_string(r), std::to_string(b)});
    EXPECT_EQ(Winctl({"wait-window", name, "20"}), 0);
    return pid;
  }

  bool Exists(const std::string& name) const { return fs::exists(root.Path() / name); }

  hu::testing::TempDeviceRoot root;
  fs::path desktop;
  pid_t server = 0;
  std::vector<pid_t> running;
};

TEST_F(DesktopTest, SecondInstanceSeesTheNamedMutexAndEnds) {
  Spawn({Program("hu_probe"), "single", "OnlyOne"});
  ASSERT_TRUE(WaitFor([&] { return Exists("holding-OnlyOne"); }));
  EXPECT_EQ(Run({Program("hu_probe"), "single", "OnlyOne"}), 3);
}

// Every taker waits for the object before any unit is given; each release must wake exactly one.
TEST_F(DesktopTest, EachUnitOfASharedSemaphoreOrAutoResetEventGoesToOneProcess) {
  struct Case {
    const char* kind;
    std::vector<std::string> give;  // one unit
  };
  const Case cases[] = {{"semaphore", {Program("hu_probe"), "release", "Units"}},
                        {"event", {Program("hu_probe"), "signal-event", "Units", "0"}}};
  constexpr int kTakers = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<pid_t> takers;
    for (int i = 0; i < kTakers; ++i) {
      std::string tag = std::string(c.kind) + std::to_string(i);
      takers.push_back(Spawn({Program("hu_probe"), "take", c.kind, "Units", tag}));
      ASSERT_TRUE(WaitFor([&] { return Exists("waiting-" + tag); }));
    }
    auto winners = [&] {
      int n = 0;
      for (int i = 0; i < kTakers; ++i) n += Exists("won-" + std::string(c.kind) + std::to_string(i));
      return n;
    };
    for (int given = 1; given <= kTakers; ++given) {
      ASSERT_EQ(Run(c.give), 0);
      ASSERT_TRUE(WaitFor([&] { return winners() >= given; }));
      EXPECT_EQ(winners(), given);
    }
    for (pid_t taker : takers) EXPECT_EQ(Wait(taker), 0);
  }
}

TEST_F(DesktopTest, SynchronousBroadcastIsHandledByEveryProcessBeforeItReturns) {
  Window("A", "FF0000", 0, 0, 10, 10);
  Window("B", "00FF00", 0, 0, 10, 10);
  Window("C", "0000FF", 0, 0, 10, 10);
  // Each receiver answers the caster from inside its handler; the caster's own window counts too.
  EXPECT_EQ(Run({Program("hu_winapp"), "broadcast"}), 4);
}

// Runs of consecutive windows of one program go as one message to it; every program is asked at
// once, and each takes its windows' turns in z-order: P1, Q1 and P2 are three runs, P's windows
// on both sides of Q's.
TEST_F(DesktopTest, BroadcastReachesEveryWindowOfSeveralProgramsOnceEachProgramInZOrder) {
  Spawn({Program("hu_winapp"), "windows", "P1", "P2"});
  ASSERT_EQ(Winctl({"wait-window", "P2", "20"}), 0);
  Spawn({Program("hu_winapp"), "windows", "Q1"});
  ASSERT_EQ(Winctl({"wait-window", "Q1", "20"}), 0);
  ASSERT_EQ(Run({Program("hu_winapp"), "activate", "P1"}), 0);
  ASSERT_EQ(Winctl({"windows"}, (root.Path() / "windows.txt").string()), 0);
  std::string zOrder;
  std::istringstream listing(root.Read("windows.txt"));
  for (std::string line; std::getline(listing, line);) {
    const size_t start = line.find('"') + 1;
    zOrder += line.substr(start, line.find('"', start) - start) + "\n";
  }
  ASSERT_EQ(zOrder, "P1\nQ1\nP2\n");
  ASSERT_EQ(Run({Program("hu_winapp"), "order-broadcast"}), 0);
  const std::string order = root.Read("order");
  std::vector<std::string> seen;
  std::istringstream lines(order);
  for (std::string line; std::getline(lines, line);) seen.push_back(line);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"Caster", "P1", "P2", "Q1"})) << order;
  EXPECT_LT(order.find("P1"), order.find("P2")) << order;
}

// A posted broadcast reaches the poster's own windows without the server's list, and every
// window of the other programs from it: each window once.
TEST_F(DesktopTest, APostedBroadcastReachesEveryWindowOfEveryProgramOnce) {
  Spawn({Program("hu_winapp"), "windows", "P1", "P2"});
  ASSERT_EQ(Winctl({"wait-window", "P2", "20"}), 0);
  Spawn({Program("hu_winapp"), "windows", "Q1"});
  ASSERT_EQ(Winctl({"wait-window", "Q1", "20"}), 0);
  ASSERT_EQ(Run({Program("hu_winapp"), "post-broadcast"}), 0);
  auto reached = [&] {
    std::vector<std::string> names;
    std::istringstream lines(root.Read("order"));
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> everyWindow{"Caster", "P1", "P2", "Q1"};
  EXPECT_TRUE(WaitFor([&] { return reached().size() >= everyWindow.size(); }));
  EXPECT_EQ(reached(), everyWindow);
}

TEST_F(DesktopTest, CopyDataReceiverSendsBackInsideItsHandler) {
  Window("Receiver", "FF0000", 0, 0, 10, 10);
  EXPECT_EQ(Run({Program("hu_winapp"), "copydata", "Receiver"}), 0);
}

TEST_F(DesktopTest, RegisteredNamesAgreeWhateverTheOrder) {
  ASSERT_EQ(Run({Program("hu_winapp"), "register", "first", "Alpha", "Beta", "Gamma"}), 0);
  ASSERT_EQ(Run({Program("hu_winapp"), "register", "second", "GAMMA", "Delta", "alpha"}), 0);
  auto numbers = [&](const std::string& file) {
    std::map<std::string, std::string> out;
    std::istringstream in(root.Read(file));
    std::string line;
    while (std::getline(in, line)) {
      std::string name = line.substr(0, line.find('='));
      for (char& c : name) c = static_cast<char>(std::tolower(c));
      out[name] = line.substr(line.find('=') + 1);
    }
    return out;
  };
  auto first = numbers("first"), second = numbers("second");
  EXPECT_EQ(first["alpha"], second["alpha"]);
  EXPECT_EQ(first["gamma"], second["gamma"]);
  EXPECT_NE(second["delta"], first["beta"]);
  EXPECT_GE(std::stoul(second["delta"]), 0xC000u);
}

TEST_F(DesktopTest, KillingAReceiverMidBroadcastDoesNotHangTheSender) {
  Window("Steady", "FF0000", 0, 0, 10, 10);
  pid_t hung = Spawn({Program("hu_winapp"), "hang", "Hung"});
  ASSERT_EQ(Winctl({"wait-window", "Hung", "20"}), 0);
  pid_t caster = Spawn({Program("hu_winapp"), "broadcast"});
  ASSERT_TRUE(WaitFor([&] { return Exists("hanging"); }));
  kill(hung, SIGKILL);
  EXPECT_EQ(Wait(caster), 2);  // its own window and Steady
}

TEST_F(DesktopTest, SendToAProgramThatStoppedReadingGivesUpWithATrace) {
  Window("Steady", "FF0000", 0, 0, 10, 10);
  Spawn({Program("hu_winapp"), "stall", "Stalled"});
  ASSERT_TRUE(WaitFor([&] { return Exists("stalled-Stalled"); }));
  const std::string logs = "HU_LOG=" + root.Path().string();
  pid_t sender = Spawn({Program("hu_winapp"), "send", "Stalled", "Steady"}, {}, {"HU_SEND_TIMEOUT_MS=200", logs});
  EXPECT_EQ(Wait(sender), 0);
  EXPECT_NE(root.Read("hu_winapp.log").find("no answer from window"), std::string::npos);
  // The server and the other programs keep working.
  EXPECT_EQ(Run({Program("hu_winapp"), "send", "Nobody", "Steady"}), 0);
}

TEST_F(DesktopTest, ASendToAProgramThatEndsWhileHandlingItIsAnsweredAndTheSenderGoesOn) {
  Window("Steady", "FF0000", 0, 0, 10, 10);
  Spawn({Program("hu_winapp"), "dying", "Dies"});
  ASSERT_EQ(Winctl({"wait-window", "Dies", "20"}), 0);
  EXPECT_EQ(Run({Program("hu_winapp"), "send", "Dies", "Steady"}), 0);
}

// The sender knows the program from the first send; the window it names is gone by the next.
TEST_F(DesktopTest, ASendToAWindowDestroyedSinceItsProgramWasIntroducedFailsAsToNoWindow) {
  Spawn({Program("hu_winapp"), "windows", "Leaving", "Staying"});
  ASSERT_EQ(Winctl({"wait-window", "Staying", "20"}), 0);
  EXPECT_EQ(Run({Program("hu_winapp"), "send-destroyed", "Leaving", "Staying"}), 0);
}

TEST_F(DesktopTest, ForegroundChangeFromAThirdProgramActivatesAcrossProcesses) {
  Window("First", "FF0000", 0, 0, 10, 10);
  ASSERT_TRUE(WaitFor([&] { return root.Read("activation-First") == "on\n"; }));
  Window("Second", "00FF00", 0, 0, 10, 10);
  ASSERT_TRUE(WaitFor([&] { return root.Read("activation-Second") == "on\n"; }));
  EXPECT_EQ(root.Read("activation-First"), "on\noff\n");
  // Carried out inside First's own program; both sides hear of it before the call returns.
  EXPECT_EQ(Run({Program("hu_winapp"), "activate", "First"}), 0);
  EXPECT_EQ(root.Read("activation-First"), "on\noff\non\n");
  EXPECT_EQ(root.Read("activation-Second"), "on\noff\n");
}

TEST_F(DesktopTest, ShotComposesOverlappingWindowsOfTwoProcesses) {
  Window("Red", "FF0000", 0, 0, 200, 200);
  ASSERT_TRUE(WaitFor([&] { return Exists("painted-Red"); }));
  Window("Blue", "0000FF", 100, 100, 300, 300);
  ASSERT_TRUE(WaitFor([&] { return Exists("painted-Blue"); }));
  std::string file = (root.Path() / "shot.png").string();
  ASSERT_EQ(Winctl({"shot", file}), 0);
  auto shot = hu::screen::ReadPng(file);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Row(50)[50] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot->Row(150)[150] & 0xFFFFFF, 0x0000FFu);  // the newer window is on top
  EXPECT_EQ(shot->Row(250)[250] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shot->Row(350)[350] & 0xFFFFFF, 0u);
}

// The MCU's video switch (dev/video, written whole as the simulator writes it) gives the panel
// to the source's picture, in the shot as on the display; back to none, the windows show again.
TEST_F(DesktopTest, TheVideoSwitchShowsTheSourcesPictureUntilItGoes) {
  using winserver::VideoSource;
  Window("Red", "FF0000", 0, 0, 200, 200);
  ASSERT_TRUE(WaitFor([&] { return Exists("painted-Red"); }));
  const std::string file = (root.Path() / "shot.png").string();
  auto shot = [&] {
    EXPECT_EQ(Winctl({"shot", file}), 0);
    return hu::screen::ReadPng(file).value_or(hu::Surface(1, 1));
  };
  auto switchTo = [&](const std::string& word) {
    const fs::path dev = root.Path() / "dev";
    std::ofstream(dev / "video.new") << word << "\n";
    fs::rename(dev / "video.new", dev / "video");
  };
  const std::pair<const char*, VideoSource> sources[] = {{"camera", VideoSource::kCamera},
                                                         {"tv", VideoSource::kTv},
                                                         {"avin", VideoSource::kAvIn},
                                                         {"dvd", VideoSource::kDvd}};
  std::vector<std::vector<uint32_t>> seen;
  for (const auto& [word, source] : sources) {
    SCOPED_TRACE(word);
    const hu::Surface picture = winserver::VideoPicture(source);
    ASSERT_EQ(picture.width, hu::screen::kWidth);
    for (const auto& other : seen)
      EXPECT_NE(other, std::vector<uint32_t>(picture.pixels.begin(), picture.pixels.end()));
    seen.emplace_back(picture.pixels.begin(), picture.pixels.end());
    switchTo(word);
    EXPECT_TRUE(WaitFor([&] { return shot().pixels == picture.pixels; }));
    switchTo("none");
    EXPECT_TRUE(WaitFor([&] { return (shot().Row(50)[50] & 0xFFFFFF) == 0xFF0000u; }));
  }
  // A word the switch does not have, and no file at all, are no video.
  switchTo("tv");
  ASSERT_TRUE(WaitFor([&] { return (shot().Row(50)[50] & 0xFFFFFF) != 0xFF0000u; }));
  switchTo("radio");
  EXPECT_TRUE(WaitFor([&] { return (shot().Row(50)[50] & 0xFFFFFF) == 0xFF0000u; }));
  switchTo("tv");
  ASSERT_TRUE(WaitFor([&] { return (shot().Row(50)[50] & 0xFFFFFF) != 0xFF0000u; }));
  fs::remove(root.Path() / "dev" / "video");
  EXPECT_TRUE(WaitFor([&] { return (shot().Row(50)[50] & 0xFFFFFF) == 0xFF0000u; }));
  // A FIFO in the file's place is no video, and the server reads past it rather than waiting on it.
  switchTo("tv");
  ASSERT_TRUE(WaitFor([&] { return (shot().Row(50)[50] & 0xFFFFFF) != 0xFF0000u; }));
  const fs::path fifo = root.Path() / "dev" / "video.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::rename(fifo, root.Path() / "dev" / "video");
  EXPECT_TRUE(WaitFor([&] { return (shot().Row(50)[50] & 0xFFFFFF) == 0xFF0000u; }));
}

// The MCU's backlight (dev/backlight) darkens the whole panel while it is off, video and all, in
// the shot as on the display; a tap on the dark panel still reaches the window under it. Lit
// again, or with no file at all, the panel shows what it showed.
TEST_F(DesktopTest, ThePanelIsDarkWhileTheBacklightIsOff) {
  Window("Red", "FF0000", 0, 0, 200, 200);
  ASSERT_TRUE(WaitFor([&] { return Exists("painted-Red"); }));
  const std::string file = (root.Path() / "shot.png").string();
  auto dark = [&] {
    EXPECT_EQ(Winctl({"shot", file}), 0);
    const hu::Surface shot = hu::screen::ReadPng(file).value_or(hu::Surface(1, 1));
    return shot.width == hu::screen::kWidth &&
           std::all_of(shot.pixels.begin(), shot.pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
  };
  auto red = [&] {
    EXPECT_EQ(Winctl({"shot", file}), 0);
    return (hu::screen::ReadPng(file).value_or(hu::Surface(1, 1)).Row(0)[0] & 0xFFFFFF) == 0xFF0000u;
  };
  auto write = [&](const char* name, const std::string& word) {
    const fs::path dev = root.Path() / "dev";
    std::ofstream(dev / "word.new") << word << "\n";
    fs::rename(dev / "word.new", dev / name);
  };
  write("backlight", "off");
  ASSERT_TRUE(WaitFor(dark));
  ASSERT_EQ(Winctl({"tap", "20", "30"}), 0);
  EXPECT_TRUE(WaitFor([&] { return Exists("tap-Red"); })) << "the window under the finger takes the tap";
  write("backlight", "on");
  EXPECT_TRUE(WaitFor(red));
  write("video", "camera");
  ASSERT_TRUE(WaitFor([&] { return !red() && !dark(); }));
  write("backlight", "off");
  EXPECT_TRUE(WaitFor(dark)) << "an unlit panel shows no video either";
  write("video", "none");
  fs::remove(root.Path() / "dev" / "backlight");
  EXPECT_TRUE(WaitFor(red)) << "no file is a lit panel";
}

// The board's loader: from power on the panel shows the boot picture the device's disk holds
// (dev/DSK9, as the boot-logo screen writes it: the composed picture, or the default picture with
// the store's 8-byte header) until a program draws, and at least a second; a disk without a
// picture of the panel's size shows nothing of it. Powered off and on again (dev/power, as the MCU
// writes it), the loader shows the picture the disk holds then.
TEST_F(DesktopTest, TheBootPictureShowsFromPowerOnUntilAProgramDrawsAtLeastASecond) {
  // Red and green above, blue and white below, low byte first: a picture read in the wrong order
  // or place shows other colours in the quarters.
  std::string picture;
  for (int y = 0; y < hu::screen::kHeight; ++y)
    for (int x = 0; x < hu::screen::kWidth; ++x) {
      const uint16_t p = y < 240 ? (x < 400 ? 0xF800 : 0x07E0) : (x < 400 ? 0x001F : 0xFFFF);
      picture += static_cast<char>(p & 0xFF);
      picture += static_cast<char>(p >> 8);
    }
  const std::vector<uint32_t> kQuarters = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const std::string file = (root.Path() / "shot.png").string();
  auto quarters = [&] {
    EXPECT_EQ(Winctl({"shot", file}), 0);
    const hu::Surface shot = hu::screen::ReadPng(file).value_or(hu::Surface(hu::screen::kWidth, hu::screen::kHeight));
    std::vector<uint32_t> seen;
    for (const auto& [x, y] : {std::pair{100, 100}, {700, 100}, {100, 400}, {700, 400}})
      seen.push_back(shot.Row(y)[x] & 0xFFFFFF);
    return seen;
  };
  auto darkGrey = [&] { return quarters() == std::vector<uint32_t>(4, 0x404040); };
  auto write = [&](const char* name, const std::string& bytes) {
    const fs::path dev = root.Path() / "dev";
    fs::create_directories(dev);
    std::ofstream(dev / "new", std::ios::binary) << bytes;
    fs::rename(dev / "new", dev / name);
  };
  struct Case {
    const char* disk;
    std::string bytes;
    bool shown;
  };
  const Case cases[] = {{"the composed picture", picture, true},
                        {"the default picture, its header first", "DEFAULT1" + picture, true},
                        {"a picture of another size", picture.substr(2), false}};
  int windows = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disk);
    kill(server, SIGKILL);
    Wait(server);
    write("DSK9", c.bytes);
    const auto started = std::chrono::steady_clock::now();
    StartServer({});
    if (!c.shown) {
      EXPECT_NE(quarters(), kQuarters);
      continue;
    }
    EXPECT_EQ(quarters(), kQuarters) << "before any program draws";
    const std::string name = "Grey" + std::to_string(windows++);
    Window(name, "404040", 0, 0, 800, 480);
    ASSERT_TRUE(WaitFor([&] { return Exists("painted-" + name); }));
    EXPECT_TRUE(WaitFor(darkGrey)) << "the program's frame once it drew";
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "the picture at least a second";
  }
  // Powered off the unit's panel goes dark, as the MCU writes both; then on again.
  write("DSK9", picture);
  write("power", "off\n");
  write("backlight", "off\n");
  ASSERT_TRUE(WaitFor([&] { return quarters() == std::vector<uint32_t>(4, 0); })) << "powered off";
  write("power", "on\n");
  write("backlight", "on\n");
  EXPECT_TRUE(WaitFor([&] { return quarters() == kQuarters; })) << "powered on again";
  Window("Grey", "404040", 0, 0, 800, 480);
  EXPECT_TRUE(WaitFor(darkGrey)) << "the program's frame once it drew";
}

std::vector<std::string> Corners(const RECT& r) {
  return {std::to_string(r.left), std::to_string(r.top), std::to_string(r.right), std::to_string(r.bottom)};
}

// The windows under a window that goes, moves or goes lower paint what it uncovered of them (with
// erase), as on the device: the server tells their program, whichever program made the change.
// Top lives in a program of its own, then in the program of the windows under it.
TEST_F(DesktopTest, WindowsPaintWhatAChangeOfTheStackingUncoveredOfThem) {
  using namespace hu::testing::uncovering;
  std::vector<std::string> stack{Program("hu_winapp"), "stack"};
  for (auto it = kBelow.rbegin(); it != kBelow.rend(); ++it) {  // each new window goes on top
    stack.push_back(it->name);
    for (const std::string& corner : Corners(it->rect)) stack.push_back(corner);
  }
  Spawn(stack);
  ASSERT_EQ(Winctl({"wait-window", kBelow.front().name, "20"}), 0);
  // Each change is made, and the server heard out, by the window's own program; the program of
  // the stack then hears the server out too and paints what that left.
  const auto change = [&](const std::string& window, std::vector<std::string> what) {
    what.insert(what.begin(), {Program("hu_winapp"), "change", window});
    return Run(what);
  };
  const auto settle = [&] { return change("F", {"settle"}); };
  const auto paints = [&](const char* name) {
    std::vector<std::string> lines;
    std::istringstream log(root.Read(std::string("paints-") + name));
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  };
  const auto listed = [&](const std::string& name) {
    const std::string out = (root.Path() / "windows.txt").string();
    return Winctl({"windows"}, out) == 0 && root.Read("windows.txt").find('"' + name + '"') != std::string::npos;
  };
  int round = 0;
  for (const bool apart : {true, false}) {
    for (const Case& c : kCases) {
      if (!apart && c.change == Change::OwnerEnds) continue;
      SCOPED_TRACE(std::string(c.name) + (apart ? ", Top in a program of its own" : ", Top in the stack's program"));
      const std::string top = "Top" + std::to_string(++round);
      std::vector<std::string> made = Corners(kTop);
      pid_t topProgram = 0;
      if (apart) {
        made.insert(made.begin(), {Program("hu_winapp"), "stack", top});
        topProgram = Spawn(made);
        ASSERT_EQ(Winctl({"wait-window", top, "20"}), 0);
      } else {
        made.insert(made.begin(), {"make", top});
        ASSERT_EQ(change("F", made), 0);
      }
      ASSERT_EQ(change(top, {"settle"}), 0);
      ASSERT_EQ(settle(), 0);
      std::array<size_t, kBelow.size()> before{};
      for (size_t i = 0; i < kBelow.size(); ++i) before[i] = paints(kBelow[i].name).size();

      switch (c.change) {
        case Change::Hide: ASSERT_EQ(change(top, {"hide"}), 0); break;
        case Change::Destroy: ASSERT_EQ(change(top, {"destroy"}), 0); break;
        case Change::Move:
        case Change::Shrink: {
          std::vector<std::string> move = Corners(c.to);
          move.insert(move.begin(), "move");
          ASSERT_EQ(change(top, move), 0);
          break;
        }
        case Change::BelowF: ASSERT_EQ(change(top, {"below", "F"}), 0); break;
        case Change::RaiseP: ASSERT_EQ(change("P", {"raise"}), 0); break;
        case Change::OwnerEnds:
          kill(topProgram, SIGKILL);
          Wait(topProgram);
          topProgram = 0;
          ASSERT_TRUE(WaitFor([&] { return !listed(top); }));
          break;
      }
      ASSERT_EQ(settle(), 0);
      for (size_t i = 0; i < kBelow.size(); ++i) {
        SCOPED_TRACE(kBelow[i].name);
        const std::vector<std::string> lines = paints(kBelow[i].name);
        const std::vector<std::string> fresh(lines.begin() + static_cast<long>(before[i]), lines.end());
        std::vector<std::string> expected;
        if (const auto& r = c.uncovered[i]) {
          std::string line;
          for (const std::string& corner : Corners(*r)) line += corner + " ";
          expected.push_back(line + "1");  // erased
        }
        EXPECT_EQ(fresh, expected);
      }
      if (c.change == Change::RaiseP) {
        ASSERT_EQ(change("P", {"below", "N"}), 0);  // back in its place for the next cases
      }
      if (topProgram) {
        kill(topProgram, SIGKILL);
        Wait(topProgram);
        ASSERT_TRUE(WaitFor([&] { return !listed(top); }));
      } else if (!apart && c.change != Change::Destroy) {
        ASSERT_EQ(change(top, {"destroy"}), 0);
      }
    }
  }
}

// Drawing through GetDC outside WM_PAINT (the radio's digits as a frame comes in) is on the
// screen from the next refresh, with no repaint of the window to carry it.
TEST_F(DesktopTest, DrawingThroughAWindowDCShowsWithoutARepaint) {
  Window("Drawn", "FF0000", 0, 0, 200, 200);
  ASSERT_TRUE(WaitFor([&] { return Exists("painted-Drawn"); }));
  const std::string file = (root.Path() / "shot.png").string();
  ASSERT_EQ(Winctl({"shot", file}), 0);
  ASSERT_EQ(hu::screen::ReadPng(file).value_or(hu::Surface(1, 1)).Row(0)[0] & 0xFFFFFF, 0xFF0000u);
  ASSERT_EQ(Run({Program("hu_winapp"), "redraw", "Drawn", "00FF00"}), 0);
  ASSERT_EQ(Winctl({"shot", file}), 0);
  auto shot = hu::screen::ReadPng(file);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Row(100)[100] & 0xFFFFFF, 0x00FF00u);
}

// Every program keeps the clock offset as the server last told it; a program that set the time
// and then sends to another never has it read the old one, however often the time changes.
TEST_F(DesktopTest, TheTimeAProgramSetsIsWhatTheNextProgramItSendsToReads) {
  Window("Reader", "000000", 0, 0, 10, 10);
  for (const char* time : {"07:15", "21:40", "03:05", "12:59"}) {
    const std::string hour(time, 2), minute(time + 3, 2);
    ASSERT_EQ(Run({Program("hu_winapp"), "set-clock", "Reader", hour, minute}), 0) << time;
    EXPECT_EQ(root.Read("clock-Reader"), time);
  }
}

// Every program keeps the windows' order as the server tells each change of it; a window made
// just before a send is in the order of the program the send reaches.
TEST_F(DesktopTest, AWindowMadeBeforeASendIsInTheReceiversOrder) {
  Window("Counter", "000000", 0, 0, 10, 10);
  for (int run = 0; run < 4; ++run) EXPECT_EQ(Run({Program("hu_winapp"), "make-then-count", "Counter"}), 0) << run;
}

TEST_F(DesktopTest, OverlayOfAProgramLiesAboveTheWindowsWhileShown) {
  Window("Under", "FF0000", 0, 0, 400, 200);
  ASSERT_TRUE(WaitFor([&] { return Exists("painted-Under"); }));
  Spawn({Program("hu_winapp"), "overlay"});
  auto shot = [&] {
    std::string file = (root.Path() / "shot.png").string();
    EXPECT_EQ(Winctl({"shot", file}), 0);
    return hu::screen::ReadPng(file).value_or(hu::Surface(1, 1));
  };
  struct Stage {
    const char* signal;        // the named event that moves the program on, or null
    uint32_t atGreen, atBlue;  // at (90, 90) and (330, 90)
  };
  // Black in the overlay is clear: the window shows through around the squares.
  const Stage stages[] = {
      {nullptr, 0x00FF00, 0xFF0000}, {"OverlayFlip", 0xFF0000, 0x0000FF}, {"OverlayHide", 0xFF0000, 0xFF0000}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    if (stages[i].signal) { ASSERT_EQ(Run({Program("hu_probe"), "signal-event", stages[i].signal, "0"}), 0); }
    ASSERT_TRUE(WaitFor([&] { return Exists("overlay-" + std::to_string(i + 1)); }));
    hu::Surface frame = shot();
    ASSERT_EQ(frame.width, hu::screen::kWidth);
    EXPECT_EQ(frame.Row(90)[90] & 0xFFFFFF, stages[i].atGreen);
    EXPECT_EQ(frame.Row(90)[330] & 0xFFFFFF, stages[i].atBlue);
    EXPECT_EQ(frame.Row(150)[200] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(frame.Row(300)[600] & 0xFFFFFF, 0u);
  }
}

// A buffer of the overlay plane as a program passes it: a sealed file of 800 x 480 RGB 565 pixels.
int OverlayBuffer() {
  const int fd = memfd_create("overlay", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || ftruncate(fd, hu::screen::kWidth * hu::screen::kHeight * 2) != 0) return -1;
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
  return fd;
}

// The next frame from the server on a connection of the test's own.
hu::desk::FrameHeader NextFrame(int fd, hu::desk::FrameBuffer& in, const uint8_t** bodyOut = nullptr) {
  hu::desk::FrameHeader header{};
  const uint8_t* ignored = nullptr;
  const uint8_t*& body = bodyOut ? *bodyOut : ignored;
  while (in.Take(header, body) != hu::desk::FrameBuffer::Next::Frame) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 20000) != 1 || !in.ReadAvailable(fd, nullptr)) return {};
  }
  return header;
}

// At one refresh a second, a flip waits for the refresh: a request written after it, in the same
// write, is answered first. Until that answer the old front is on the screen, and the program
// may not draw into it.
TEST_F(DesktopTest, AFlipIsAnsweredAtTheRefreshThatShowsIt) {
  kill(server, SIGKILL);
  Wait(server);
  StartServer({"HU_REFRESH_HZ=1"});
  const int fd = hu::desk::ConnectUnix((desktop / "socket").string());
  ASSERT_GE(fd, 0);
  hu::desk::FrameBuffer in;
  auto send = [&](const std::vector<uint8_t>& frame, int passFd = -1) {
    ASSERT_TRUE(hu::desk::WriteAll(fd, frame.data(), frame.size(), passFd));
  };
  send(hu::desk::Frame(hu::desk::Hello{}, 1));
  ASSERT_EQ(NextFrame(fd, in).op, static_cast<uint16_t>(hu::desk::Op::Ack));
  for (uint8_t buffer : {0, 1}) {
    const int file = OverlayBuffer();
    send(hu::desk::Frame(hu::desk::AttachOverlay{buffer, hu::screen::kWidth, hu::screen::kHeight}, 0), file);
    ::close(file);
  }
  std::vector<uint8_t> both = hu::desk::Frame(hu::desk::FlipOverlay{{1, 1, 0}}, 2);
  const auto after = hu::desk::Frame(hu::desk::GetClockOffset{}, 3);
  both.insert(both.end(), after.begin(), after.end());
  send(both);
  EXPECT_EQ(NextFrame(fd, in).id, 3u);
  const hu::desk::FrameHeader flip = NextFrame(fd, in);
  EXPECT_EQ(flip.id, 2u);
  EXPECT_EQ(flip.op, static_cast<uint16_t>(hu::desk::Op::Ack));
  ::close(fd);
}

// The program draws each frame in two halves; a flip waits for the refresh that shows it, so the
// buffer it draws next is never the one on the screen.
TEST_F(DesktopTest, TheScreenNeverShowsAnOverlayFrameHalfDrawn) {
  Spawn({Program("hu_winapp"), "flip-loop"});
  std::string file = (root.Path() / "shot.png").string();
  int coloured = 0;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(Winctl({"shot", file}), 0);
    auto shot = hu::screen::ReadPng(file);
    ASSERT_TRUE(shot);
    const uint32_t top = shot->Row(100)[400] & 0xFFFFFF, bottom = shot->Row(400)[400] & 0xFFFFFF;
    EXPECT_EQ(top, bottom) << "shot " << i;
    coloured += top != 0;
  }
  EXPECT_GT(coloured, 0) << "the overlay never showed";
}

TEST_F(DesktopTest, TapReachesTheTopmostWindowUnderThePoint) {
  Window("Under", "FF0000", 0, 0, 200, 200);
  Window("Over", "0000FF", 100, 100, 300, 300);
  ASSERT_EQ(Winctl({"tap", "150", "160"}), 0);
  ASSERT_TRUE(WaitFor([&] { return Exists("tap-Over"); }));
  EXPECT_EQ(root.Read("tap-Over"), "50 60");
  EXPECT_FALSE(Exists("tap-Under"));
}

// A point off the 800 x 480 screen is refused with a non-zero exit; the edges are on it.
TEST_F(DesktopTest, WinctlRefusesPointsOffTheScreen) {
  Window("Whole", "00FF00", 0, 0, 800, 480);
  const std::vector<std::vector<std::string>> off = {{"tap", "900", "900"},
                                                     {"tap", "800", "10"},
                                                     {"tap", "10", "480"},
                                                     {"tap", "-1", "10"},
                                                     {"press", "10", "-5"},
                                                     {"move", "1000", "10"},
                                                     {"release", "10", "500"},
                                                     {"swipe", "10", "10", "900", "10", "20"},
                                                     {"swipe", "10", "500", "10", "10", "20"}};
  for (const auto& args : off) EXPECT_EQ(Winctl(args), 2) << args[0] << " " << args[1] << " " << args[2];
  EXPECT_FALSE(Exists("tap-Whole"));
  ASSERT_EQ(Winctl({"tap", "799", "479"}), 0);
  ASSERT_TRUE(WaitFor([&] { return Exists("tap-Whole"); }));
  EXPECT_EQ(root.Read("tap-Whole"), "799 479");
}

// Each window with its program, class and title, so that windows of one class and no title (the
// unit's dialogs) are told apart by their programs.
TEST_F(DesktopTest, HeadlessServerListsTheWindows) {
  const pid_t pid = Window("Listed", "FF0000", 10, 20, 110, 220);
  std::string out = (root.Path() / "windows.txt").string();
  ASSERT_EQ(Winctl({"windows"}, out), 0);
  EXPECT_NE(root.Read("windows.txt")
                .find(" " + std::to_string(pid) + R"( hu_winapp "Listed" "Listed" visible 10,20,110,220)"),
            std::string::npos)
      << root.Read("windows.txt");
}

// winctl says what each command does; a wait that runs out says so and fails.
TEST_F(DesktopTest, WinctlTellsItsCommandsAndAWaitThatGaveUp) {
  const std::string out = (root.Path() / "said.txt").string();
  ASSERT_EQ(Winctl({"help"}, out), 0);
  for (const char* command : {"tap X Y", "swipe X1 Y1 X2 Y2 MS", "shot FILE.png", "windows", "wait-window NAME",
                              "send HWND", "post HWND", "broadcast MSG", "touchpanel push"})
    EXPECT_NE(root.Read("said.txt").find(std::string("  ") + command), std::string::npos) << command;
  EXPECT_NE(root.Read("said.txt").find("the top-level windows, top first"), std::string::npos);
  EXPECT_EQ(Run({"/bin/sh", "-c", Bin("winctl") + " 2> " + out}), 2);
  EXPECT_NE(root.Read("said.txt").find("waits until a window of that class or title shows"), std::string::npos);

  EXPECT_EQ(Run({"/bin/sh", "-c", Bin("winctl") + " wait-window Nobody 0.2 2> " + out}), 1);
  EXPECT_EQ(root.Read("said.txt"),
            "winctl: wait-window: no visible window of class or title \"Nobody\" within 0.2 s\n");
}

// winctl says why a message did not go, and fails: a window whose program does not answer (given
// up here after a short while) is not a window that is not there.
TEST_F(DesktopTest, WinctlSaysWhyASendOrPostFailed) {
  Spawn({Program("hu_winapp"), "stall", "Stalled"});
  ASSERT_TRUE(WaitFor([&] { return Exists("stalled-Stalled"); }));
  ASSERT_EQ(Winctl({"windows"}, (root.Path() / "windows.txt").string()), 0);
  const std::string listed = root.Read("windows.txt");
  const size_t at = listed.find(R"("Stalled" "Stalled")");
  ASSERT_NE(at, std::string::npos) << listed;
  const std::string hwnd = listed.substr(listed.rfind('\n', at) + 1, 10);
  const std::string said = (root.Path() / "said.txt").string();
  auto winctl = [&](const std::string& args) {
    return Run({"/bin/sh", "-c", "HU_SEND_TIMEOUT_MS=200 " + Bin("winctl") + " " + args + " 2> " + said});
  };
  EXPECT_EQ(winctl("send " + hwnd + " 1024 0 0"), 1);
  EXPECT_NE(root.Read("said.txt").find("winctl: send: window " + hwnd + " did not answer 1024 in time"),
            std::string::npos)
      << root.Read("said.txt");
  for (const char* command : {"send", "post"}) {
    EXPECT_EQ(winctl(std::string(command) + " 0x7ffffff0 1024 0 0"), 1) << command;
    EXPECT_EQ(root.Read("said.txt"), std::string("winctl: ") + command + ": no such window 0x7ffffff0\n");
  }
}

// Every message another program sends or posts passes the receiving program's table: text goes
// there and back as on Windows, what only the system makes or what points at memory never
// arrives, and the program's own marks hold.
TEST_F(DesktopTest, AProgramTakesFromAnotherOnlyWhatItsMessageTableLetsThrough) {
  Spawn({Program("hu_winapp"), "receiver", "Receiver"});
  ASSERT_EQ(Winctl({"wait-window", "Receiver", "20"}), 0);
  EXPECT_EQ(Run({Program("hu_winapp"), "foreign", "Receiver"}), 0);
  ASSERT_TRUE(WaitFor([&] { return Exists("received-Receiver"); }));
  // WM_APP+1 is the receiver's pointer (dropped both ways); WM_APP+2 comes without parameters.
  EXPECT_EQ(root.Read("received-Receiver"), "8002 0 0\n8002 0 0\n8003 9 10\n");
  EXPECT_EQ(Run({Program("hu_winapp"), "send", "Nobody", "Receiver"}), 0) << "the receiver still answers";
}

TEST_F(DesktopTest, AProgramWhoseServerGoesEndsWithATrace) {
  pid_t program = Spawn({Program("hu_winapp"), "window", "Orphan", "FF0000", "0", "0", "10", "10"}, {},
                        {"HU_LOG=" + root.Path().string()});
  ASSERT_EQ(Winctl({"wait-window", "Orphan", "20"}), 0);
  kill(server, SIGKILL);
  Wait(server);
  EXPECT_EQ(Wait(program), hu::desk::kNoWindowServerExitCode);
  EXPECT_NE(root.Read("hu_winapp.log").find("lost the window server"), std::string::npos);
}

// A server killed leaves its socket file: a program started then ends rather than run unseen on
// its own, and the next server takes the desktop over; a second one beside it ends.
TEST_F(DesktopTest, AStaleSocketFileEndsAProgramAndIsReplacedByTheNextServer) {
  kill(server, SIGKILL);
  Wait(server);
  ASSERT_TRUE(fs::exists(desktop / "socket"));
  const std::vector<std::string> window = {Program("hu_winapp"), "window", "Stale", "FF0000", "0", "0", "10", "10"};
  EXPECT_EQ(Run(window), hu::desk::kNoWindowServerExitCode);
  const std::string logs = "HU_LOG=" + root.Path().string();
  EXPECT_EQ(Wait(Spawn(window, {}, {logs})), hu::desk::kNoWindowServerExitCode);
  EXPECT_NE(root.Read("hu_winapp.log").find("no window server"), std::string::npos);

  StartServer({});
  EXPECT_EQ(Run({Bin("winserver"), "--display", "none"}), 1) << "one server a desktop";
  Window("After", "FF0000", 0, 0, 10, 10);
  EXPECT_EQ(Run({Program("hu_probe"), "exit", "7"}), 7);
}

// The program that asks too much is refused, and nobody else: its CreateWindow fails past its
// windows, the device's windows all stay listed, and the others keep working.
TEST_F(DesktopTest, WindowsPastAProgramsShareOrTheDevicesAreRefusedToTheProgramThatAsks) {
  Window("Steady", "FF0000", 0, 0, 10, 10);
  const std::string refused = " " + std::to_string(ERROR_NO_MORE_USER_HANDLES);
  const int share = static_cast<int>(hu::desk::kMaxWindowsPerProgram);
  const int all = static_cast<int>(hu::desk::kMaxWindowsTotal);
  int held = 1;
  std::vector<pid_t> hogs;
  for (const std::string name : {"HogA", "HogB", "HogC", "HogD", "HogE"}) {
    SCOPED_TRACE(name);
    hogs.push_back(Spawn({Program("hu_winapp"), "hog", name}));
    ASSERT_TRUE(WaitFor([&] { return Exists("hog-" + name); }));
    const int made = std::min(share, all - held);
    EXPECT_EQ(root.Read("hog-" + name), std::to_string(made) + refused);
    held += made;
    ASSERT_EQ(Winctl({"windows"}, (root.Path() / "windows.txt").string()), 0);
    const std::string listed = root.Read("windows.txt");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), held) << "every window stays listed";
    EXPECT_EQ(Run({Program("hu_winapp"), "send", "Nobody", "Steady"}), 0) << "the others keep working";
  }
  // A program that ends gives its windows back.
  kill(hogs.front(), SIGKILL);
  Wait(hogs.front());
  Window("Later", "00FF00", 0, 0, 10, 10);
}

// A program's requests wait while it leaves their answers unread, instead of the server holding
// them all: a program's whole share of connections each asking for sixteen screenshots it does
// not read (24 MB each) grows it by little.
TEST_F(DesktopTest, AProgramThatLeavesItsAnswersUnreadIsHeldBackAndTheOthersGoOn) {
  Window("Steady", "FF0000", 0, 0, 10, 10);
  auto serverMemoryKb = [&] {
    std::ifstream status("/proc/" + std::to_string(server) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0L;
  };
  const long before = serverMemoryKb();
  constexpr int kShots = 16;
  std::vector<uint8_t> requests;
  for (int i = 1; i <= kShots; ++i) {
    const auto shot = hu::desk::Frame(hu::desk::Shot{}, static_cast<uint32_t>(i));
    requests.insert(requests.end(), shot.begin(), shot.end());
  }
  const std::vector<int> greedy =
      ConnectionsOfOtherPrograms((desktop / "socket").string(), hu::desk::kMaxConnectionsPerProgram);
  ASSERT_EQ(greedy.size(), hu::desk::kMaxConnectionsPerProgram);
  for (int fd : greedy) {
    const auto hello = hu::desk::Frame(hu::desk::Hello{}, 0);
    ASSERT_TRUE(hu::desk::WriteAll(fd, hello.data(), hello.size()));
    ASSERT_TRUE(hu::desk::WriteAll(fd, requests.data(), requests.size()));
  }
  EXPECT_EQ(Run({Program("hu_winapp"), "send", "Nobody", "Steady"}), 0);
  EXPECT_LT(serverMemoryKb() - before, 128 * 1024) << "kilobytes held for programs that do not read";
  for (int fd : greedy) {
    hu::desk::FrameBuffer in;
    ASSERT_EQ(NextFrame(fd, in).op, static_cast<uint16_t>(hu::desk::Op::Ack));
    for (int i = 1; i <= kShots; ++i)
      ASSERT_EQ(NextFrame(fd, in).id, static_cast<uint32_t>(i)) << "each answered in turn";
    ::close(fd);
  }
}

// Frames past the longest request and connections that never say Hello are closed; the programs
// already served keep working.
TEST_F(DesktopTest, ConnectionsPastTheServersLimitsAreClosedAndTheOthersGoOn) {
  kill(server, SIGKILL);
  Wait(server);
  StartServer({"HU_HANDSHAKE_MS=300"});
  Window("Steady", "FF0000", 0, 0, 10, 10);
  auto connect = [&] { return hu::desk::ConnectUnix((desktop / "socket").string()); };
  // Closed, after the refusal's reason when the server says one.
  auto closedByServer = [](int fd) {
    hu::desk::FrameBuffer in;
    for (pollfd ready{fd, POLLIN, 0}; ::poll(&ready, 1, 20000) == 1;)
      if (!in.ReadAvailable(fd, nullptr)) return true;
    return false;
  };
  auto greet = [](int fd) {
    const auto hello = hu::desk::Frame(hu::desk::Hello{}, 1);
    hu::desk::FrameBuffer in;
    return hu::desk::WriteAll(fd, hello.data(), hello.size()) &&
           NextFrame(fd, in).op == static_cast<uint16_t>(hu::desk::Op::Ack);
  };

  const int silent = connect();
  EXPECT_TRUE(closedByServer(silent)) << "no Hello in time";
  ::close(silent);

  const int oversized = connect();
  ASSERT_TRUE(greet(oversized));
  const hu::desk::FrameHeader tooLong{hu::desk::kMaxRequestBody + 1, static_cast<uint16_t>(hu::desk::Op::Shot), 0, 2};
  ASSERT_TRUE(hu::desk::WriteAll(oversized, reinterpret_cast<const uint8_t*>(&tooLong), sizeof tooLong));
  EXPECT_TRUE(closedByServer(oversized));
  ::close(oversized);

  EXPECT_EQ(Run({Program("hu_winapp"), "send", "Nobody", "Steady"}), 0);
}

// A program holds at most its share of the server's connections: the one past it reads why it is
// refused, and other programs still connect; one it closes can be made again.
TEST_F(DesktopTest, AProgramPastItsShareOfConnectionsIsRefusedWithTheReasonAndTheOthersConnect) {
  Window("Steady", "FF0000", 0, 0, 10, 10);
  const auto hello = hu::desk::Frame(hu::desk::Hello{}, 1);
  auto connectAndGreet = [&](hu::desk::FrameBuffer& in) {
    const int fd = hu::desk::ConnectUnix((desktop / "socket").string());
    EXPECT_GE(fd, 0);
    hu::desk::WriteAll(fd, hello.data(), hello.size());  // a refused connection may be closed already
    return std::pair{fd, NextFrame(fd, in)};
  };
  std::vector<int> held;
  for (uint32_t i = 0; i < hu::desk::kMaxConnectionsPerProgram; ++i) {
    hu::desk::FrameBuffer in;
    const auto [fd, answer] = connectAndGreet(in);
    ASSERT_EQ(answer.op, static_cast<uint16_t>(hu::desk::Op::Ack)) << "connection " << i;
    held.push_back(fd);
  }
  hu::desk::FrameBuffer in;
  const auto [past, answer] = connectAndGreet(in);
  ASSERT_EQ(answer.op, static_cast<uint16_t>(hu::desk::Op::Refused));
  EXPECT_EQ(answer.id, 0u);
  EXPECT_EQ(NextFrame(past, in).op, 0) << "closed after the reason";
  ::close(past);
  EXPECT_EQ(Run({Program("hu_winapp"), "send", "Nobody", "Steady"}), 0) << "another program connects";
  EXPECT_EQ(Winctl({"windows"}), 0);
  ::close(held.back());
  held.pop_back();
  EXPECT_TRUE(WaitFor([&] {
    hu::desk::FrameBuffer again;
    const auto [fd, reply] = connectAndGreet(again);
    if (reply.op != static_cast<uint16_t>(hu::desk::Op::Ack)) {
      ::close(fd);
      return false;
    }
    held.push_back(fd);
    return true;
  })) << "the share given back";
  for (int fd : held) ::close(fd);
}

// Processes of one program, children that hand their sockets on and end among them, flood the
// server: past the program's share each reads why it is refused, and the unit's programs (winctl)
// still connect.
TEST_F(DesktopTest, AConnectionFloodIsRefusedWithItsReasonWhileTheUnitsProgramsConnect) {
  const std::vector<int> flood =
      ConnectionsOfOtherPrograms((desktop / "socket").string(), hu::desk::kMaxConnections, true);
  ASSERT_EQ(flood.size(), hu::desk::kMaxConnections);
  size_t served = 0;
  for (int fd : flood) {
    hu::desk::FrameBuffer in;
    const uint8_t* body = nullptr;
    const hu::desk::FrameHeader answer = NextFrame(fd, in, &body);
    if (answer.op == static_cast<uint16_t>(hu::desk::Op::Ack)) {
      ++served;
      continue;
    }
    ASSERT_EQ(answer.op, static_cast<uint16_t>(hu::desk::Op::Refused));
    hu::desk::Refused why;
    ASSERT_TRUE(hu::desk::Decode(body, answer.length, why));
    EXPECT_EQ(why.reason, hu::desk::Refusal::ProgramShare);
  }
  // Counted as the test's program, or as one gone already: two shares at most.
  EXPECT_LE(served, 2 * hu::desk::kMaxConnectionsPerProgram);
  EXPECT_EQ(Winctl({"windows"}), 0) << "the unit's own program connects";
  for (int fd : flood) ::close(fd);
}

// Out of descriptors, the server refuses the connection it cannot take at once, rather than find
// it waiting on every turn of its loop; once descriptors are free again it serves as before.
TEST_F(DesktopTest, AServerOutOfDescriptorsRefusesNewConnectionsAndServesAgainLater) {
  kill(server, SIGKILL);
  Wait(server);
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  rlimit few = saved;
  few.rlim_cur = 32;
  setrlimit(RLIMIT_NOFILE, &few);
  StartServer({});
  setrlimit(RLIMIT_NOFILE, &saved);
  std::vector<int> connections;
  int refused = 0;
  for (int fd : ConnectionsOfOtherPrograms((desktop / "socket").string(), 40, true)) {
    hu::desk::FrameBuffer in;
    if (NextFrame(fd, in).op == static_cast<uint16_t>(hu::desk::Op::Ack)) {
      connections.push_back(fd);
    } else {
      ++refused;
      ::close(fd);
    }
  }
  EXPECT_GT(refused, 0);
  for (int fd : connections) ::close(fd);
  EXPECT_TRUE(WaitFor([&] { return Winctl({"windows"}) == 0; }));
}

// The finger's moves wait for a busy window as the device's input queue keeps them: as the one
// newest move, so that the release after two hundred thousand of them is handled next.
TEST_F(DesktopTest, TwoHundredThousandMovesLeaveOneMoveBeforeTheRelease) {
  Spawn({Program("hu_winapp"), "touches", "Finger"});
  ASSERT_EQ(Winctl({"wait-window", "Finger", "20"}), 0);
  const int fd = hu::desk::ConnectUnix((desktop / "socket").string());
  ASSERT_GE(fd, 0);
  std::vector<uint8_t> frames = hu::desk::Frame(hu::desk::Hello{}, 1);
  auto add = [&](const std::vector<uint8_t>& frame) { frames.insert(frames.end(), frame.begin(), frame.end()); };
  auto post = [&](hu::desk::Touch touch, int x, int y) { add(hu::desk::Frame(hu::desk::PostInput{{touch, x, y}}, 0)); };
  post(hu::desk::Touch::Press, 400, 240);
  for (int i = 0; i < 200000; ++i) post(hu::desk::Touch::Move, i % 800, i % 480);
  post(hu::desk::Touch::Move, 123, 321);
  add(hu::desk::Frame(hu::desk::Input{hu::desk::Touch::Release, 123, 321}, 2));
  ASSERT_TRUE(hu::desk::WriteAll(fd, frames.data(), frames.size()));
  hu::desk::FrameBuffer in;
  EXPECT_EQ(NextFrame(fd, in).id, 1u);
  EXPECT_EQ(NextFrame(fd, in).id, 2u) << "the release is routed";
  ::close(fd);
  ASSERT_TRUE(WaitFor([&] { return Exists("touched-Finger"); }));
  EXPECT_EQ(root.Read("touched-Finger"), "moves 1 at 123 321");
}

TEST_F(DesktopTest, AProgramWithAWindowOfNoSizeStaysOnTheDesktop) {
  Window("Empty", "FF0000", 0, 0, 0, 0);
  // Its window answers the broadcast along with the caster's own: the program is still linked.
  EXPECT_EQ(Run({Program("hu_winapp"), "broadcast"}), 2);
}

}  // namespace
