// The programs the main window runs, as real processes under the window server: which copy is
// started, which window is shown where, what the phone program and the audio driver are told.
#include "hu/device_log.h"
#include "hu/text.h"
#include "hu/trace.h"
#include "hu/window_registry.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/private_desktop.h"
#include "platform/testing/test_programs.h"
#include "platform/testing/wait_for.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/testing/recording_home_fixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <string>
#include <thread>

namespace {

using hu::testing::WaitFor;

using namespace home_test;
namespace fs = std::filesystem;

// This test program works through a window server of its own, as the shell does on the device, so
// that the programs it starts share its windows; made ahead of the static objects that register
// messages.
__attribute__((init_priority(101))) hu::testing::PrivateDesktop g_desktop;

std::string Bin(const std::string& name) { return hu::testing::BuildProgram(name).string(); }

bool Ended(DWORD pid) { return kill(static_cast<pid_t>(pid), 0) != 0; }

hu::TopLevelWindow WindowOf(DWORD pid) {
  hu::TopLevelWindow window;
  if (HWND hwnd = FindProcessWindow(pid)) hu::Registry().Get(hwnd, &window);
  return window;
}
bool FullScreen(const hu::TopLevelWindow& w) {
  return w.visible && w.rect.left == 0 && w.rect.top == 0 && w.rect.right == 800 && w.rect.bottom == 480;
}

class HomePrograms : public RecordingHomeFixture {
protected:
  void SetUp() override {
    RecordingHomeFixture::SetUp();
    const fs::path app = m_line.Root() / "ResidentFlash2/app";
    fs::create_directories(app);
    fs::create_symlink(Bin("Pavlen"), app / "Pavlen.exe");
    fs::create_symlink(Bin("Lumora"), app / "Lumora.exe");
    fs::create_symlink(hu::testing::DeviceImage() / "ResidentFlash2/app/Lumora", app / "Lumora");
    fs::create_symlink(hu::testing::TestProgram("home_phone_double"), app / "Kestrom.exe");
    fs::create_symlink(Bin("navisim"), app / "Navi.exe");
    strcpy(g_szNaviPath, "\\ResidentFlash2\\app\\Navi.exe");
    hu::device::TakeDriverCalls();
    StopStatusPoll();
  }
  void TearDown() override {
    m_ui.Run([&] {
      // The window's handles go with it.
      HomeProbe probe = Probe();
      for (const PROCESS_INFORMATION* pi :
           {&probe.NaviProgram(), &probe.PhoneProgram(), &probe.ChessProgram(), &probe.TileGame()})
        Stop(*pi);
      for (PROCESS_INFORMATION& pi : m_others) End(pi);
    });
    unsetenv("NAVISIM_HOLD");
    g_szNaviPath[0] = 0;
    RecordingHomeFixture::TearDown();
  }
  static void Stop(const PROCESS_INFORMATION& pi) {
    if (!pi.hProcess) return;
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  static void End(PROCESS_INFORMATION& pi) {
    Stop(pi);
    ReleaseProgram(pi);
  }
  // The MCU's status poll is not watched here; the navigation splash's pause would let it run.
  void StopStatusPoll() {
    m_ui.Run([&] { m_home->KillTimer(TIMER_STATUS_POLL); });
  }
  // The shell started anew, now that its programs are in place: it starts the phone program
  // hidden, as at the unit's start.
  void StartTheShellAgain() {
    CloseHome();
    OpenHome();
    StopStatusPoll();
  }

  // A program the shell did not start, as a person or an earlier shell would have.
  DWORD StartOther(LPCWSTR file, LPCWSTR commandLine) {
    PROCESS_INFORMATION pi{};
    EXPECT_TRUE(StartProgram(file, commandLine, pi));
    m_others.push_back(pi);
    return pi.dwProcessId;
  }
  // The mode's entry from another mode, by the mode table's step alone: the mode command would
  // close the games first, and a game the shell meets running when its mode is entered (one that
  // outlived its close) is seen only this way.
  void Enter(int mode) {
    Switch(MODE_USB);
    Switch(mode);
  }
  std::string PhoneLog() const {
    std::ifstream in(m_line.Root() / "phone.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool PhoneLogHas(const std::string& text) {
    return WaitFor([&] { return PhoneLog().find(text) != std::string::npos; });
  }
  // The audio driver's navigation-process messages so far.
  int NaviProcessMessages() {
    int n = 0;
    for (const std::string& call : hu::device::TakeDriverCalls()) n += call.find(", 0x456, ") != std::string::npos;
    return n;
  }

  std::vector<PROCESS_INFORMATION> m_others;
};

TEST_F(HomePrograms, FindProcessWindowFindsTheWindowOfThatProcessOnly) {
  const DWORD first = StartOther(u"\\ResidentFlash2\\app\\Pavlen.exe", nullptr);
  const DWORD second = StartOther(u"\\ResidentFlash2\\app\\Pavlen.exe", nullptr);
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(first) && FindProcessWindow(second); }));
  for (DWORD pid : {first, second}) {
    DWORD owner = 0;
    GetWindowThreadProcessId(FindProcessWindow(pid), &owner);
    EXPECT_EQ(owner, pid);
  }
  EXPECT_NE(FindProcessWindow(first), FindProcessWindow(second));
  EXPECT_EQ(FindProcessWindow(0), nullptr);
  End(m_others[0]);
  EXPECT_TRUE(WaitFor([&] { return !FindProcessWindow(first); }));
  EXPECT_NE(FindProcessWindow(second), nullptr);
}

TEST_F(HomePrograms, AGameIsStartedOnceAndShownFullScreenWhenItsModeIsEnteredAgain) {
  Enter(41);
  const DWORD chess = Probe().ChessProgram().dwProcessId;
  ASSERT_NE(chess, 0u);
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(chess) != nullptr; }));
  // Another mode hid it out of the way without closing it.
  HWND window = FindProcessWindow(chess);
  MoveWindow(window, 0, 1, 0, 1, TRUE);
  ShowWindow(window, SW_HIDE);
  Enter(41);
  EXPECT_EQ(Probe().ChessProgram().dwProcessId, chess) << "no second copy";
  EXPECT_TRUE(FullScreen(WindowOf(chess)));
  EXPECT_EQ(hu::Registry().Active(), window);
}

TEST_F(HomePrograms, LeavingAModeClosesBothGamesAndReenteringStartsANewGame) {
  Enter(40);
  Enter(41);
  const DWORD tilo = Probe().TileGame().dwProcessId;
  const DWORD chess = Probe().ChessProgram().dwProcessId;
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(tilo) && FindProcessWindow(chess); }));
  Menu(3);
  // A game slower to end than the shell waits for (a loaded machine) is let go at the clock's
  // next tick once it has ended.
  auto endedForTheShell = [](const PROCESS_INFORMATION& pi) {
    return !pi.hProcess || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
  };
  ASSERT_TRUE(
      WaitFor([&] { return endedForTheShell(Probe().TileGame()) && endedForTheShell(Probe().ChessProgram()); }));
  m_ui.Advance(500);
  EXPECT_TRUE(Ended(tilo) && Ended(chess)) << "closed and gone";
  // Straight back into the game: a new copy, not the window of the one that was closing.
  Switch(40);
  EXPECT_NE(Probe().TileGame().dwProcessId, 0u);
  EXPECT_NE(Probe().TileGame().dwProcessId, tilo);
  EXPECT_TRUE(WaitFor([&] { return FindProcessWindow(Probe().TileGame().dwProcessId) != nullptr; }));
}

// The state letter of /proc/PID/stat: 'Z' for a process that ended and waits to be reaped; 0
// once it is gone.
char ProcessState(DWORD pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const size_t name = line.rfind(')');
  return name != std::string::npos && name + 2 < line.size() ? line[name + 2] : 0;
}

TEST_F(HomePrograms, AProgramThatEndsOnItsOwnIsReapedAtTheNextClockTick) {
  HomeProbe probe = Probe();
  struct Case {
    int mode;
    const PROCESS_INFORMATION& (HomeProbe::*program)() const;
  } cases[] = {{41, &HomeProbe::ChessProgram}, {4, &HomeProbe::PhoneProgram}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Enter(c.mode);
    const DWORD pid = (probe.*c.program)().dwProcessId;
    ASSERT_NE(pid, 0u);
    ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(pid) != nullptr; }));
    PostMessageW(FindProcessWindow(pid), WM_CLOSE, 0, 0);
    const HANDLE process = (probe.*c.program)().hProcess;
    ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }));
    EXPECT_EQ(ProcessState(pid), 'Z') << "ended; the shell's handles keep it";
    m_ui.Advance(500);
    EXPECT_EQ(ProcessState(pid), 0) << "reaped";
    if (c.program == &HomeProbe::PhoneProgram) {
      EXPECT_NE(Probe().PhoneProgram().dwProcessId, pid) << "the phone program is started anew";
    } else {
      EXPECT_EQ((probe.*c.program)().dwProcessId, 0u);
    }
  }
}

// Calls reach the car only through the phone program: killed during a call, it ends the call for
// the MCU too, and a new copy starts hidden at the next clock tick, as at the shell's start.
TEST_F(HomePrograms, AKilledPhoneProgramEndsItsCallAndIsStartedAgainHidden) {
  std::ofstream(m_line.Root() / "phone-in-call") << "";
  StartTheShellAgain();
  const DWORD first = Probe().PhoneProgram().dwProcessId;
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(first) != nullptr; }));
  // The call as the phone program reports it, and the MCU's echo.
  ASSERT_TRUE(WaitFor([&] {
    BYTE state = 0;
    m_ui.Run([&] { state = Probe().BtState(); });
    return state == COM_CPU_BT_SPEAKING;
  }));
  m_line.Send(McuFrame(COM_MCU_TO_CPU_BTSTATUS, {COM_CPU_BT_SPEAKING}));
  ASSERT_TRUE(m_spy.WaitFor(WM_MCU_BTSTATUS));
  m_ui.Idle();
  Mcu();
  kill(static_cast<pid_t>(first), SIGKILL);
  const HANDLE process = Probe().PhoneProgram().hProcess;
  ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }));
  m_ui.Advance(500);
  const Bytes hung = McuFrame(COM_CPU_TO_MCU_BT, {COM_CPU_BT_HUNG});
  const Bytes sent = Mcu();
  ASSERT_GE(sent.size(), hung.size());
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + static_cast<long>(hung.size())), hung);
  const DWORD second = Probe().PhoneProgram().dwProcessId;
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_TRUE(PhoneLogHas("start hide\nstart hide\n"));
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(second) != nullptr; }));
  EXPECT_FALSE(WindowOf(second).visible) << "hidden, as at the shell's start";
}

// A phone program that keeps ending at once is started again at once the first time, then after
// pauses that double from half a second to half a minute, each one traced; never before its pause.
TEST_F(HomePrograms, APhoneProgramThatKeepsEndingAtOnceIsStartedAgainAfterGrowingPauses) {
  std::ofstream(m_line.Root() / "phone-ends") << "";
  hu::trace::StartCapture();
  StartTheShellAgain();
  const DWORD pauses[] = {0, 500, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
  std::vector<std::string> expected;
  for (DWORD pause : pauses) {
    SCOPED_TRACE(pause);
    const DWORD ended = Probe().PhoneProgram().dwProcessId;
    const HANDLE process = Probe().PhoneProgram().hProcess;
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }));
    m_ui.Advance(500);  // the clock's tick finds it ended
    if (pause) {
      EXPECT_EQ(Probe().PhoneProgram().dwProcessId, 0u) << "not started before its pause";
      m_ui.Advance(pause - 1);
      EXPECT_EQ(Probe().PhoneProgram().dwProcessId, 0u) << "not started before its pause";
      m_ui.Advance(1);
    }
    EXPECT_NE(Probe().PhoneProgram().dwProcessId, 0u);
    EXPECT_NE(Probe().PhoneProgram().dwProcessId, ended);
    expected.push_back("started again in " + std::to_string(pause) + " ms");
  }
  std::vector<std::string> traced;
  for (const std::u16string& line : hu::trace::TakeCaptured()) {
    const std::string text = hu::ToUtf8(line);
    if (const size_t at = text.find("started again in "); at != std::string::npos)
      traced.push_back(text.substr(at, text.find(" ms", at) + 3 - at));
  }
  hu::trace::StopCapture();
  EXPECT_EQ(traced, expected);
}

// A copy that ended at once because another copy runs is not started again: that copy takes the
// calls.
TEST_F(HomePrograms, NoPhoneProgramIsStartedWhileAnotherCopyRuns) {
  const DWORD other = StartOther(KESTROM_MODULE_PATH, u"hide");
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(other) != nullptr; }));
  StartTheShellAgain();
  ASSERT_TRUE(PhoneLogHas("second hide\n"));
  const HANDLE process = Probe().PhoneProgram().hProcess;
  ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }));
  m_ui.Advance(500);
  EXPECT_EQ(Probe().PhoneProgram().dwProcessId, 0u);
  m_ui.Advance(500);
  EXPECT_EQ(PhoneLog(), "start hide\nsecond hide\n");
}

TEST_F(HomePrograms, ClosingGamesThatDoNotRunSendsNothing) {
  const DWORD other = StartOther(u"\\ResidentFlash2\\app\\Pavlen.exe", nullptr);
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(other) != nullptr; }));
  Menu(3);  // a mode that closes the shell's games
  EXPECT_NE(FindProcessWindow(other), nullptr) << "a chess program the shell did not start is left alone";
}

TEST_F(HomePrograms, ThePhoneProgramIsStartedToShowOnlyWhenNoneRuns) {
  Enter(4);
  ASSERT_TRUE(PhoneLogHas("start show\n"));
  const DWORD phone = Probe().PhoneProgram().dwProcessId;
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(phone) != nullptr; }));
  EXPECT_EQ(m_spy.Take(), (std::vector<Spy::Note>{{MSG_HOME_TO_BT_SHOW_MAIN, 0}}));

  Enter(4);
  ASSERT_TRUE(PhoneLogHas("show-main 0\n"));
  Enter(24);
  ASSERT_TRUE(PhoneLogHas("show-main 1\nshow-a2dp 1\n"));
  EXPECT_EQ(Probe().PhoneProgram().dwProcessId, phone) << "the running copy was asked, no copy started";
  EXPECT_EQ(PhoneLog(), "start show\nshow-main 0\nshow-main 1\nshow-a2dp 1\n");
}

TEST_F(HomePrograms, MusicModeStartsThePhoneProgramOnItsMusicScreen) {
  Enter(24);
  EXPECT_TRUE(PhoneLogHas("start a2dp\n"));
}

TEST_F(HomePrograms, APhoneProgramThatOutlivedAnEarlierShellIsStillAskedToShow) {
  const DWORD phone = StartOther(u"\\ResidentFlash2\\app\\Kestrom.exe", u"hide");
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(phone) != nullptr; }));
  // This shell's own start of the phone program ends at once: a copy is running.
  StartTheShellAgain();
  ASSERT_TRUE(PhoneLogHas("second hide\n"));

  Enter(4);
  EXPECT_TRUE(PhoneLogHas("show-main 0\n"));
  EXPECT_TRUE(PhoneLogHas("second show\n"));
  Enter(24);
  // The copy started for the music screen ends at once and notes so, maybe between the two.
  EXPECT_TRUE(PhoneLogHas("show-main 1\n"));
  EXPECT_TRUE(PhoneLogHas("show-a2dp 1\n"));
}

TEST_F(HomePrograms, NavigationStartsOnceAndComesBackFullScreenAfterHome) {
  // Its window is not there at once (a program may start fast enough to show it at once: not
  // this one), so timer 11 looks again and shows it.
  setenv("NAVISIM_HOLD", "\\navi-go", 1);
  Menu(25);
  EXPECT_EQ(Mcu(), ModeReport(25));
  const DWORD navi = Probe().NaviProgram().dwProcessId;
  ASSERT_NE(navi, 0u);
  EXPECT_EQ(NaviProcessMessages(), 1);
  std::ofstream(m_line.Root() / "navi-go") << "";
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(navi) != nullptr; }));
  m_ui.Advance(3000);
  EXPECT_EQ(m_home->m_timers, std::vector<UINT_PTR>{11});
  EXPECT_EQ(hu::Registry().Active(), FindProcessWindow(navi));

  Menu(1);
  const hu::TopLevelWindow hidden = WindowOf(navi);
  EXPECT_FALSE(hidden.visible);
  EXPECT_EQ(hidden.rect.top, 1);
  EXPECT_EQ(hidden.rect.bottom - hidden.rect.top, 1);
  EXPECT_FALSE(Ended(navi)) << "the program keeps running, out of sight";

  Menu(25);
  EXPECT_EQ(Probe().NaviProgram().dwProcessId, navi);
  EXPECT_TRUE(FullScreen(WindowOf(navi)));
  EXPECT_EQ(NaviProcessMessages(), 0);
  Menu(25);
  EXPECT_EQ(Probe().NaviProgram().dwProcessId, navi) << "a repeated navigation mode only shows it again";
}

TEST_F(HomePrograms, ASlowNavigationProgramIsWaitedForNotStartedTwice) {
  setenv("NAVISIM_HOLD", "\\navi-go", 1);
  Menu(25);
  const DWORD navi = Probe().NaviProgram().dwProcessId;
  EXPECT_EQ(NaviProcessMessages(), 1);
  m_ui.Advance(3000);
  Menu(1);
  Menu(25);
  m_ui.Advance(3000);
  EXPECT_EQ(std::count(m_home->m_timers.begin(), m_home->m_timers.end(), 11u), 2) << "looked again, twice";
  EXPECT_EQ(Probe().NaviProgram().dwProcessId, navi);
  EXPECT_EQ(NaviProcessMessages(), 0) << "no second copy beside the one still starting";

  std::ofstream(m_line.Root() / "navi-go") << "";
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(navi) != nullptr; }));
  m_ui.Advance(3000);
  EXPECT_EQ(hu::Registry().Active(), FindProcessWindow(navi));
}

TEST_F(HomePrograms, ANavigationProgramThatNeverShowsItsWindowIsStartedOnceMoreThenLeftAlone) {
  setenv("NAVISIM_HOLD", "\\navi-go", 1);  // every copy stays without a window
  Menu(25);
  const DWORD first = Probe().NaviProgram().dwProcessId;
  EXPECT_EQ(NaviProcessMessages(), 1);
  m_ui.Advance(3000);
  m_ui.Advance(3000);
  EXPECT_EQ(Probe().NaviProgram().dwProcessId, first) << "waited for while it may still come up";
  EXPECT_EQ(NaviProcessMessages(), 0);
  m_ui.Advance(3000);
  const DWORD second = Probe().NaviProgram().dwProcessId;
  EXPECT_NE(second, first) << "then started once more";
  EXPECT_EQ(NaviProcessMessages(), 1);
  m_ui.Advance(3000);
  m_ui.Advance(3000);
  EXPECT_EQ(std::count(m_home->m_timers.begin(), m_home->m_timers.end(), 11u), 3) << "and not looked for again";
  EXPECT_EQ(Probe().NaviProgram().dwProcessId, second);
  EXPECT_EQ(NaviProcessMessages(), 0);
  kill(static_cast<pid_t>(first), SIGKILL);  // the copy the shell no longer holds
}

TEST_F(HomePrograms, ANavigationProgramThatEndedWithoutAWindowIsStartedAgain) {
  setenv("NAVISIM_HOLD", "\\navi-go", 1);
  Menu(25);
  const DWORD first = Probe().NaviProgram().dwProcessId;
  m_ui.Run([&] { TerminateProcess(Probe().NaviProgram().hProcess, 1); });
  ASSERT_TRUE(
      WaitFor([&] { return Ended(first) || WaitForSingleObject(Probe().NaviProgram().hProcess, 0) == WAIT_OBJECT_0; }));
  NaviProcessMessages();
  m_ui.Advance(3000);
  EXPECT_NE(Probe().NaviProgram().dwProcessId, first);
  EXPECT_EQ(NaviProcessMessages(), 1);
}

TEST_F(HomePrograms, SdCardRemovalClosesTheNavigationProgramAndTellsTheMcu) {
  m_ui.Run([&] { m_home->SendMessage(WM_USER_SDCARD_OUT); });
  EXPECT_TRUE(Mcu().empty()) << "no navigation program";

  Menu(25);
  const DWORD navi = Probe().NaviProgram().dwProcessId;
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(navi) != nullptr; }));
  const HWND window = FindProcessWindow(navi);
  Mcu();
  m_ui.Run([&] { m_home->SendMessage(WM_USER_SDCARD_OUT); });
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(window); })) << "closed";
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_NAVICLOSED));
}

TEST_F(HomePrograms, AMissingNavigationProgramEntersTheModeAllTheSame) {
  strcpy(g_szNaviPath, "\\ResidentFlash2\\app\\Nothing.exe");
  Menu(25);
  EXPECT_EQ(Mcu(), ModeReport(25));
  EXPECT_EQ(Probe().Mode(), 25);
  EXPECT_EQ(Probe().NaviProgram().dwProcessId, 0u);
  EXPECT_EQ(NaviProcessMessages(), 0);
  m_ui.Advance(3000);
  EXPECT_TRUE(m_home->m_timers.empty());
}

}  // namespace
