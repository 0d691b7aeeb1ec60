// A program that stops taking its messages (here stopped outright, as by SIGSTOP), or holds a send
// (a modal box inside its handler, a program that answers probes and nothing else), is hung once
// the oldest answer it owes has waited 5 s, whatever it says, sends or answers meanwhile: a wait
// for it ends then, sends to it fail at once for every sender and a broadcast does not wait for
// it, until it has answered all it owes and then a probe in time; and nothing sent to it is lost,
// it handles everything in order once it goes on. This test program is the sender, on the manual
// clock, linked to a window server of its own.
#include <windows.h>
#include "hu/clock.h"
#include "hu/desktop_link.h"
#include "hu/text.h"
#include "hu/window_record.h"
#include "platform/testing/desktop_observer.h"
#include "platform/testing/link_seam.h"
#include "platform/testing/private_desktop.h"
#include "platform/testing/test_programs.h"
#include "platform/testing/wait_for.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

using hu::testing::Patience;
using hu::testing::WaitFor;

// Made ahead of the static objects that register messages: the registry is the server's.
__attribute__((init_priority(101))) hu::testing::PrivateDesktop g_desktop;
// Each test window answers it with how often it got it.
const UINT g_answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");

constexpr uint64_t kHungMs = hu::desk::kHungMs;

std::string Program(const std::string& name) { return hu::testing::TestProgram(name).string(); }

// What a call did, on a thread of its own, and the manual time it took; nullopt when it was
// still waiting after 20 s of real time, as the run allows it (the manual clock stands still
// meanwhile).
struct Outcome {
  LRESULT result;
  DWORD error;
  uint64_t manualMs;
};
std::optional<Outcome> AtOnce(const std::function<LRESULT()>& call) {
  auto done = std::async(std::launch::async, [&] {
    const uint64_t start = hu::clock::NowMs();
    SetLastError(0);
    const LRESULT result = call();
    return Outcome{result, GetLastError(), hu::clock::NowMs() - start};
  });
  if (done.wait_for(Patience(std::chrono::seconds(20))) != std::future_status::ready) return std::nullopt;
  return done.get();
}

class HungProgram : public ::testing::Test {
protected:
  void SetUp() override {
    // Named afresh for each test: the programs of the tests before may still be there.
    const std::string silent = "Silent" + std::to_string(++s_round), steady = "Steady" + std::to_string(s_round);
    m_silentPid = g_desktop.Spawn({Program("hu_winapp"), "window", silent, "FF0000", "0", "0", "10", "10"});
    m_silent = Started(silent);
    m_steadyPid = g_desktop.Spawn({Program("hu_winapp"), "window", steady, "00FF00", "20", "0", "30", "10"});
    m_steady = Started(steady);
    ASSERT_TRUE(m_silent && m_steady);
    ASSERT_TRUE(Painted({5, 5}, 0xFF0000) && Painted({25, 5}, 0x00FF00));
    ASSERT_EQ(kill(m_silentPid, SIGSTOP), 0);
    hu::clock::UseManual(0);
  }
  void TearDown() override {
    kill(m_silentPid, SIGKILL);
    kill(m_steadyPid, SIGKILL);
    for (pid_t pid : m_others) kill(pid, SIGKILL);
    hu::clock::UseReal();
    // Their windows gone, the next test's are the only ones where it looks for their colours.
    EXPECT_TRUE(WaitFor([] {
      int windows = 0;
      EnumWindows([](HWND, LPARAM counted) { return ++*reinterpret_cast<int*>(counted), TRUE; },
                  reinterpret_cast<LPARAM>(&windows));
      return windows == 0;
    }));
  }
  static HWND Started(const std::string& title) {
    const std::u16string wide = hu::FromUtf8(title);
    HWND hwnd = nullptr;
    WaitFor([&] { return (hwnd = FindWindowW(nullptr, wide.c_str())) != nullptr; });
    return hwnd;
  }
  // Whether the window at that point shows its colour: only its program's message loop paints
  // it, so the program is through its start, the activation's WM_ACTIVATE to the window it took
  // the activation from answered. A program stopped before it answered that would owe it to a
  // program on the real clock, which finds it hung after the hung time of real time and tells
  // every program so; under emulation a window is listed long before its program's start is over.
  static bool Painted(POINT at, uint32_t colour) {
    return WaitFor([&] {
      const std::optional<hu::Surface> shot = s_screen.Shot();
      return shot && (shot->Row(at.y)[at.x] & 0xFFFFFF) == colour;
    });
  }
  static uint32_t AnswersOwed(HWND hwnd) {
    const hu::desk::PeerRef peer = hu::desk::PeerOfWindow(hu::desk::FromHwnd(hwnd));
    return peer ? hu::desk::testing::AnswersOwed(*peer) : 0;
  }
  static bool OwesAnAnswer(HWND hwnd) { return AnswersOwed(hwnd) > 0; }
  // Whether a probe of the window's program awaits its answer.
  static bool Probing(HWND hwnd) {
    const hu::desk::PeerRef peer = hu::desk::PeerOfWindow(hu::desk::FromHwnd(hwnd));
    return peer && hu::desk::testing::Probing(*peer);
  }
  // Whether the window's program is hung as this program knows it now.
  static bool Hung(HWND hwnd) {
    const hu::desk::PeerRef peer = hu::desk::PeerOfWindow(hu::desk::FromHwnd(hwnd));
    return peer && hu::desk::Hung(*peer);
  }
  // A send to the window fails at once, as to a hung program.
  static void FailsAtOnce(HWND hwnd, const char* why) {
    const auto outcome = AtOnce([&] { return SendMessageW(hwnd, g_answer, 0, 0); });
    ASSERT_TRUE(outcome) << why;
    EXPECT_EQ(outcome->error, static_cast<DWORD>(ERROR_TIMEOUT)) << why;
    EXPECT_EQ(outcome->manualMs, 0u) << why;
  }
  // A send from a thread of its own that waits for its program: its answer, its error and the
  // manual time it waited.
  static std::future<Outcome> SendFromAThread(HWND hwnd) {
    return std::async(std::launch::async, [hwnd] {
      SetLastError(0);
      const uint64_t start = hu::clock::NowMs();
      const LRESULT result = SendMessageW(hwnd, g_answer, 0, 0);
      return Outcome{result, GetLastError(), hu::clock::NowMs() - start};
    });
  }
  // A send from a thread that owes its answer: waited for exactly one hung time, then failed.
  static void WaitedOneHungTime(std::future<Outcome>& send, HWND hwnd) {
    ASSERT_TRUE(WaitFor([&] { return OwesAnAnswer(hwnd); }));
    hu::clock::Advance(kHungMs - 1);
    ASSERT_FALSE(Hung(hwnd)) << "hung before the hung time";
    hu::clock::Advance(1);
    ASSERT_EQ(send.wait_for(Patience(std::chrono::seconds(20))), std::future_status::ready)
        << "the wait ends at the hung time";
    const Outcome outcome = send.get();
    EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(outcome.manualMs, kHungMs);
  }
  // A program of this test's round, of the hu_winapp kind given, with one window of that name.
  HWND StartAnother(const std::string& kind, const std::string& name, pid_t* pid) {
    *pid = g_desktop.Spawn({Program("hu_winapp"), kind, name});
    m_others.push_back(*pid);
    return Started(name);
  }
  // A program written apart (hu_stalling) of that kind, with windows NAME, NAME1, ...; the first.
  HWND StartStalling(const std::vector<std::string>& args) {
    std::vector<std::string> all{Program("hu_stalling")};
    all.insert(all.end(), args.begin(), args.end());
    m_others.push_back(g_desktop.Spawn(all));
    return Started(args.at(1));
  }
  bool SilentOwesAnAnswer() const { return OwesAnAnswer(m_silent); }
  // A broadcast after Silent stopped: it waits one hung time for it, however many are silent.
  // Steady's answer is awaited before the clock moves: on a loaded machine it may come late in
  // real time, and the hung time would pass for it too. Silent, made first, lies lowest, so once
  // it owes an answer the broadcast has reached Steady as well.
  void BroadcastWaitsOneHungTime(const std::vector<HWND>& silent) {
    auto first = std::async(std::launch::async, [&] {
      const uint64_t start = hu::clock::NowMs();
      SendMessageW(HWND_BROADCAST, g_answer, 0, 0);
      return hu::clock::NowMs() - start;
    });
    bool reached = true;
    for (HWND hwnd : silent) reached = reached && WaitFor([&] { return OwesAnAnswer(hwnd); });
    reached = reached && WaitFor([&] { return !OwesAnAnswer(m_steady); });
    // The clock moves whatever was seen: a broadcast left waiting would hold the test to its timeout.
    hu::clock::Advance(kHungMs - 1);
    hu::clock::Advance(1);
    ASSERT_TRUE(reached) << "the broadcast reached every silent program, and Steady answered it";
    ASSERT_EQ(first.wait_for(Patience(std::chrono::seconds(20))), std::future_status::ready);
    EXPECT_EQ(first.get(), kHungMs);
  }
  void FirstBroadcastWaitsOnce() { BroadcastWaitsOneHungTime({m_silent}); }

  static int Round() { return s_round; }

  static inline int s_round = 0;
  static inline hu::testing::DesktopObserver s_screen{g_desktop.SocketPath()};
  pid_t m_silentPid = 0;
  pid_t m_steadyPid = 0;
  std::vector<pid_t> m_others;
  HWND m_silent = nullptr;
  HWND m_steady = nullptr;
};

TEST_F(HungProgram, ABroadcastDoesNotWaitForAHungProgramAgainWhichHandlesEveryOneOnceItGoesOn) {
  FirstBroadcastWaitsOnce();
  const auto second = AtOnce([&] { return SendMessageW(HWND_BROADCAST, g_answer, 0, 0); });
  ASSERT_TRUE(second) << "a broadcast waits for a hung program again";
  EXPECT_EQ(second->manualMs, 0u);
  EXPECT_EQ(SendMessageW(m_steady, g_answer, 0, 0), 3) << "both broadcasts reached the program that answers";

  hu::clock::Advance(kHungMs);  // the probe beside the second broadcast waits past the hung time too
  ASSERT_EQ(kill(m_silentPid, SIGCONT), 0);
  ASSERT_TRUE(WaitFor([&] { return !SilentOwesAnAnswer(); })) << "it answers the broadcast it was waited for";
  const auto late = AtOnce([&] { return SendMessageW(m_silent, g_answer, 0, 0); });
  ASSERT_TRUE(late);
  EXPECT_EQ(late->error, static_cast<DWORD>(ERROR_TIMEOUT)) << "a late answer does not make it waited for again";
  EXPECT_EQ(late->manualMs, 0u);
  ASSERT_TRUE(WaitFor([&] { return !Probing(m_silent); })) << "the probe beside that send is answered";
  EXPECT_EQ(SendMessageW(m_silent, g_answer, 0, 0), 4)
      << "the probe answered in time, it is waited for again; both broadcasts and the send left to it "
         "reached it: nothing was lost";
  const auto third = AtOnce([&] { return SendMessageW(HWND_BROADCAST, g_answer, 0, 0); });
  ASSERT_TRUE(third);
  EXPECT_EQ(SendMessageW(m_silent, g_answer, 0, 0), 6) << "broadcasts are waited for again";
}

// Records sent to a stopped program, the first waited for until it is hung and the next failing at
// once, are all handled, bytes and order kept, once it goes on.
TEST_F(HungProgram, EveryRecordSentToAStoppedProgramIsHandledInOrderOnceItGoesOn) {
  auto record = [&](std::string text) {
    COPYDATASTRUCT data{0x5245, static_cast<DWORD>(text.size()), text.data()};
    return SendMessageW(m_silent, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  };
  auto first = std::async(std::launch::async, [&] {
    SetLastError(0);
    const LRESULT result = record("connect");
    return std::pair{result, GetLastError()};
  });
  ASSERT_TRUE(WaitFor([&] { return SilentOwesAnAnswer(); }));
  hu::clock::Advance(kHungMs);
  ASSERT_EQ(first.wait_for(Patience(std::chrono::seconds(20))), std::future_status::ready)
      << "the wait ends at the hung time";
  EXPECT_EQ(first.get(), std::pair(LRESULT{0}, static_cast<DWORD>(ERROR_TIMEOUT)));
  for (const char* text : {"incoming", "number 5551234"}) {
    const auto outcome = AtOnce([&] { return record(text); });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->error, static_cast<DWORD>(ERROR_TIMEOUT)) << text;
    EXPECT_EQ(outcome->manualMs, 0u) << text;
  }

  ASSERT_EQ(kill(m_silentPid, SIGCONT), 0);
  // The probe that went beside the records, answered as soon as it goes on, shows it keeps up.
  ASSERT_TRUE(WaitFor([&] { return !SilentOwesAnAnswer() && !Probing(m_silent); }));
  EXPECT_EQ(record("ended"), 4) << "the three before it were handled";
  std::ifstream in(g_desktop.Folder() + "/records-Silent" + std::to_string(Round()));
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "connect\nincoming\nnumber 5551234\nended\n");
}

// Asked all at once, however many programs are silent a broadcast waits one hung time for them
// together, and the program that answers has it.
TEST_F(HungProgram, ABroadcastWaitsOneHungTimeHoweverManyProgramsAreSilent) {
  std::vector<HWND> silent{m_silent};
  std::vector<pid_t> stopped;
  // Each through its start before the next takes the activation from it, and only then all stopped.
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Quiet" + std::to_string(i) + "-" + std::to_string(Round());
    const int left = 12 * i;
    stopped.push_back(g_desktop.Spawn(
        {Program("hu_winapp"), "window", name, "0000FF", std::to_string(left), "20", std::to_string(left + 10), "30"}));
    silent.push_back(Started(name));
    ASSERT_TRUE(silent.back());
    ASSERT_TRUE(Painted({left + 5, 25}, 0x0000FF));
  }
  for (pid_t pid : stopped) ASSERT_EQ(kill(pid, SIGSTOP), 0);
  BroadcastWaitsOneHungTime(silent);
  EXPECT_EQ(SendMessageW(m_steady, g_answer, 0, 0), 2);
  for (pid_t pid : stopped) kill(pid, SIGKILL);
}

// However the sender waits, a send to a hung program fails at once with ERROR_TIMEOUT.
TEST_F(HungProgram, ASendToAHungProgramFailsAtOnceWithTimeout) {
  FirstBroadcastWaitsOnce();
  struct Case {
    const char* name;
    std::function<LRESULT(HWND, UINT)> send;
  };
  const Case cases[] = {
      {"SendMessage", [](HWND h, UINT m) { return SendMessageW(h, m, 0, 0); }},
      {"SendMessageTimeout, normal",
       [](HWND h, UINT m) { return SendMessageTimeoutW(h, m, 0, 0, SMTO_NORMAL, 60000, nullptr); }},
      {"SendMessageTimeout, abort if hung",
       [](HWND h, UINT m) { return SendMessageTimeoutW(h, m, 0, 0, SMTO_ABORTIFHUNG, 60000, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outcome = AtOnce([&] { return c.send(m_silent, g_answer); });
    ASSERT_TRUE(outcome) << "it waited";
    EXPECT_EQ(outcome->result, 0);
    EXPECT_EQ(outcome->error, static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(outcome->manualMs, 0u);
  }
  EXPECT_EQ(SendMessageW(m_steady, g_answer, 0, 0), 2) << "the program that answers is sent to as before";
}

// Before it has owed an answer for 5 s a program is not hung: a second send meanwhile waits for it.
TEST_F(HungProgram, AProgramThatOwesAnAnswerForLessThanFiveSecondsIsWaitedFor) {
  auto first = std::async(std::launch::async, [&] { return SendMessageW(m_silent, g_answer, 0, 0); });
  ASSERT_TRUE(WaitFor([&] { return SilentOwesAnAnswer(); }));
  hu::clock::Advance(4999);
  auto second = std::async(std::launch::async, [&] {
    SetLastError(0);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(m_silent, g_answer, 0, 0, SMTO_ABORTIFHUNG, 60000, &result);
    return std::pair{static_cast<LRESULT>(result), GetLastError()};
  });
  ASSERT_EQ(kill(m_silentPid, SIGCONT), 0);
  ASSERT_EQ(first.wait_for(Patience(std::chrono::seconds(20))), std::future_status::ready);
  ASSERT_EQ(second.wait_for(Patience(std::chrono::seconds(20))), std::future_status::ready);
  const LRESULT firstAnswer = first.get();
  const auto [secondAnswer, secondError] = second.get();
  EXPECT_EQ(firstAnswer + secondAnswer, 1 + 2)
      << "both answered, none refused at once: " << firstAnswer << " " << secondAnswer << " error " << secondError;
}

// A modal box inside the handler of a sent message takes the thread's messages (it answers probes
// and handles what else comes) and holds the send: its program is hung at the hung time, and
// stays so whatever it answers, until the box closes and it has answered all it owes; then a probe
// answered in time makes it waited for again. Every send left to it meanwhile is handled in order.
TEST_F(HungProgram, AModalBoxInASentMessagesHandlerMakesItsProgramHungUntilItHasAnsweredAllItOwes) {
  pid_t pid = 0;
  const HWND modal = StartAnother("modal", "Modal" + std::to_string(Round()), &pid);
  ASSERT_TRUE(modal);
  auto held = SendFromAThread(modal);
  WaitedOneHungTime(held, modal);

  FailsAtOnce(modal, "found hung");
  ASSERT_TRUE(WaitFor([&] { return !Probing(modal); })) << "the box takes its messages: the probe is answered";
  FailsAtOnce(modal, "a probe answered while it holds a send changes nothing");
  ASSERT_TRUE(WaitFor([&] { return !Probing(modal); }));
  EXPECT_TRUE(Hung(modal));

  ASSERT_TRUE(PostMessageW(modal, WM_APP + 7, 0, 0));  // the box closes; the held send is answered
  ASSERT_TRUE(WaitFor([&] { return !Hung(modal); })) << "answered all it owed, then a probe in time";
  EXPECT_EQ(SendMessageW(modal, g_answer, 0, 0), 4) << "waited for again; the three before it were handled";
}

// A program that answers only after the hung time stays hung though it catches up and owes nothing:
// only a probe answered in time makes it waited for again. Each send left to it meanwhile is
// handled in order.
TEST_F(HungProgram, ALateAnswererThatCatchesUpStaysHungUntilItAnswersAProbeInTime) {
  pid_t pid = 0;
  const std::string name = "Late" + std::to_string(Round());
  const HWND late = StartAnother("late", name, &pid);
  ASSERT_TRUE(late);
  HANDLE cue = CreateSemaphoreW(nullptr, 0, 100, hu::FromUtf8("Cue-" + name).c_str());
  ASSERT_TRUE(cue);
  auto sendFromAThread = [&] {
    return std::async(std::launch::async, [&] {
      SetLastError(0);
      const LRESULT result = SendMessageW(late, g_answer, 0, 0);
      return std::pair{result, GetLastError()};
    });
  };
  auto failsAtOnce = [&](const char* why) {
    const auto outcome = AtOnce([&] { return SendMessageW(late, g_answer, 0, 0); });
    ASSERT_TRUE(outcome) << why;
    EXPECT_EQ(outcome->error, static_cast<DWORD>(ERROR_TIMEOUT)) << why;
    EXPECT_EQ(outcome->manualMs, 0u) << why;
  };
  auto first = sendFromAThread();
  auto second = sendFromAThread();
  ASSERT_TRUE(WaitFor([&] { return AnswersOwed(late) == 2; }));
  hu::clock::Advance(kHungMs);
  for (auto* send : {&first, &second}) {
    ASSERT_EQ(send->wait_for(Patience(std::chrono::seconds(20))), std::future_status::ready)
        << "the wait ends at the hung time";
    EXPECT_EQ(send->get(), std::pair(LRESULT{0}, static_cast<DWORD>(ERROR_TIMEOUT)));
  }

  ASSERT_TRUE(ReleaseSemaphore(cue, 2, nullptr));
  ASSERT_TRUE(WaitFor([&] { return AnswersOwed(late) == 0; })) << "both late answers came";
  failsAtOnce("caught up late, owing nothing");
  ASSERT_TRUE(Probing(late)) << "a probe went beside the send";

  hu::clock::Advance(kHungMs);
  ASSERT_TRUE(ReleaseSemaphore(cue, 2, nullptr));  // the send, then the probe: late again
  ASSERT_TRUE(WaitFor([&] { return !Probing(late); }));
  failsAtOnce("the probe answered late");

  ASSERT_TRUE(ReleaseSemaphore(cue, 2, nullptr));  // the send, then the probe, in time
  ASSERT_TRUE(WaitFor([&] { return !Probing(late); }));
  auto keptUp = sendFromAThread();
  ASSERT_TRUE(WaitFor([&] { return AnswersOwed(late) == 1; }))
      << "a program that answered a probe in time is waited for";
  ASSERT_TRUE(ReleaseSemaphore(cue, 1, nullptr));
  ASSERT_EQ(keptUp.wait_for(Patience(std::chrono::seconds(20))), std::future_status::ready);
  EXPECT_EQ(keptUp.get(), std::pair(LRESULT{5}, DWORD{0})) << "every send left to it was handled, in order";
  CloseHandle(cue);
}

// A program that answers every probe at once but never the send it holds is hung at the hung
// time, and stays so: the probes it answers beside later sends change nothing while it owes.
TEST_F(HungProgram, AProgramThatAnswersEveryProbeButNotTheSendItHoldsIsHungAtTheHungTimeAndStaysSo) {
  const HWND prober = StartStalling({"prober", "Prober" + std::to_string(Round())});
  ASSERT_TRUE(prober);
  auto held = SendFromAThread(prober);
  WaitedOneHungTime(held, prober);
  for (const char* why : {"found hung", "its probe answered at once, the send still held"}) {
    FailsAtOnce(prober, why);
    ASSERT_TRUE(WaitFor([&] { return !Probing(prober); })) << "it answers the probe beside the send";
  }
  EXPECT_TRUE(Hung(prober));
  EXPECT_EQ(AnswersOwed(prober), 1u) << "only the send waited for is owed; those left to it go as notifies";
}

// However many windows of one program a broadcast reaches, and whatever the program answers, the
// broadcast waits one hung time; the next ones do not wait for it, though it answers their probes.
TEST_F(HungProgram, ABroadcastToSixteenWindowsOfAProberWaitsOneHungTimeOnce) {
  const HWND prober = StartStalling({"prober", "Probers" + std::to_string(Round()), "16"});
  ASSERT_TRUE(prober);
  auto first = std::async(std::launch::async, [&] {
    const uint64_t start = hu::clock::NowMs();
    SendMessageW(HWND_BROADCAST, g_answer, 0, 0);
    return hu::clock::NowMs() - start;
  });
  ASSERT_TRUE(WaitFor([&] { return OwesAnAnswer(prober) && SilentOwesAnAnswer() && !OwesAnAnswer(m_steady); }));
  hu::clock::Advance(kHungMs);
  ASSERT_EQ(first.wait_for(Patience(std::chrono::seconds(20))), std::future_status::ready);
  EXPECT_EQ(first.get(), kHungMs);
  for (int round = 0; round < 2; ++round) {
    const auto next = AtOnce([&] { return SendMessageW(HWND_BROADCAST, g_answer, 0, 0); });
    ASSERT_TRUE(next);
    EXPECT_EQ(next->manualMs, 0u) << "broadcast " << round + 2;
    ASSERT_TRUE(WaitFor([&] { return !Probing(prober); })) << "it answers the probe beside broadcast " << round + 2;
  }
}

// What one program found goes to every program linked to the hung one: a program already linked
// hears it while it waits, and one that links later learns it at once, whatever a third program
// says of it. Each of them runs on a clock that stands still, so it could never find the program
// hung itself.
TEST_F(HungProgram, AProgramFoundHungIsHungForEverySender) {
  const std::string silentName = "Silent" + std::to_string(Round());
  const pid_t linkedFirst = g_desktop.Spawn({Program("hu_winapp"), "send-frozen", silentName});
  m_others.push_back(linkedFirst);
  ASSERT_TRUE(WaitFor([&] { return std::ifstream(g_desktop.Folder() + "/frozen-" + silentName).good(); }));
  FirstBroadcastWaitsOnce();
  int status = -1;
  ASSERT_TRUE(WaitFor([&] { return waitpid(linkedFirst, &status, WNOHANG) == linkedFirst; }))
      << "the program waiting for it was told";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "its send failed with ERROR_TIMEOUT";

  // A program that did not find it hung says it keeps up again, over and over: the server takes
  // that only from the program whose word made it hung.
  m_others.push_back(g_desktop.Spawn({Program("hu_stalling"), "vouch", silentName}));
  ASSERT_TRUE(WaitFor([&] { return std::ifstream(g_desktop.Folder() + "/vouched-" + silentName).good(); }));
  const pid_t linkedLater = g_desktop.Spawn({Program("hu_winapp"), "send-frozen", silentName});
  m_others.push_back(linkedLater);
  ASSERT_TRUE(WaitFor([&] { return waitpid(linkedLater, &status, WNOHANG) == linkedLater; }))
      << "a program linking to it later learns it at once";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// What this program holds for programs that never read it is bounded for each and has a total:
// each program's posts are refused at its own bound, as to a full queue; past the total, the posts
// to the one furthest behind go first, while posts to another one and sends to a program that
// reads go on; a program found hung gets a smaller share.
TEST_F(HungProgram, WhatIsHeldForProgramsThatNeverReadHasATotal) {
  auto postUntilRefused = [&](HWND to, int most) {
    int posted = 0;
    while (posted < most && PostMessageW(to, WM_APP, posted, 0)) ++posted;
    return posted;
  };
  // Enough of them that their shares together pass the total.
  constexpr size_t kDeaf = hu::desk::kMaxHeldForOthers / hu::desk::kMaxHeldForOne + 1;
  for (size_t i = 0; i < kDeaf; ++i) {
    SCOPED_TRACE(i);
    const HWND deaf = StartStalling({"deaf", "Deaf" + std::to_string(i) + "-" + std::to_string(Round())});
    ASSERT_TRUE(deaf);
    const size_t before = hu::desk::HeldForOthers();
    EXPECT_LT(postUntilRefused(deaf, 2'000'000), 2'000'000)
        << "posts to a program that never reads are refused at last";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    EXPECT_LE(hu::desk::HeldForOthers(), hu::desk::kMaxHeldForOthers);
    if (i + 1 < kDeaf) { EXPECT_LE(hu::desk::HeldForOthers() - before, hu::desk::kMaxHeldForOne) << "its own share"; }
  }
  const HWND other = StartStalling({"deaf", "Other" + std::to_string(Round())});
  ASSERT_TRUE(other);
  EXPECT_EQ(postUntilRefused(other, 1000), 1000) << "the posts to the one furthest behind made room";
  EXPECT_EQ(SendMessageW(m_steady, g_answer, 0, 0), 1) << "a program that reads is sent to as before";

  // Found hung (what was written to it has lain unread the hung time), it keeps a smaller share.
  hu::clock::Advance(kHungMs);
  const auto send = AtOnce([&] { return SendMessageW(other, g_answer, 0, 0); });
  ASSERT_TRUE(send);
  EXPECT_EQ(send->error, static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_LT(postUntilRefused(other, 2'000'000), 2'000'000);
  EXPECT_LE(hu::desk::HeldForOthers(), hu::desk::kMaxHeldForOthers);
}

// A stopped program that is only posted to is held one program's share; once it has made no room
// in its socket for the hung time it is hung, for what is held for it too (a hung program's share,
// and the probe beside the post), and for every send. It keeps up again once it goes on.
TEST_F(HungProgram, AStoppedProgramOnlyPostedToIsHungAtTheHungTimeAndHeldAHungProgramsShare) {
  auto postUntilRefused = [&] {
    int posted = 0;
    while (posted < 2'000'000 && PostMessageW(m_silent, g_answer, 0, 0)) ++posted;
    return posted;
  };
  const size_t before = hu::desk::HeldForOthers();
  EXPECT_LT(postUntilRefused(), 2'000'000);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA)) << "refused as a full queue";
  EXPECT_LE(hu::desk::HeldForOthers() - before, hu::desk::kMaxHeldForOne);
  EXPECT_FALSE(Hung(m_silent));

  hu::clock::Advance(kHungMs);
  EXPECT_FALSE(PostMessageW(m_silent, g_answer, 0, 0)) << "past a hung program's share";
  EXPECT_TRUE(Hung(m_silent)) << "found by the post";
  EXPECT_TRUE(Probing(m_silent)) << "a probe went beside the post";
  constexpr size_t kProbe = 256;
  EXPECT_LE(hu::desk::HeldForOthers() - before, hu::desk::kMaxHeldForHung + kProbe);
  FailsAtOnce(m_silent, "hung for sends too");

  ASSERT_EQ(kill(m_silentPid, SIGCONT), 0);
  ASSERT_TRUE(WaitFor([&] { return !Hung(m_silent); })) << "the probe beside the post answered in time";
  EXPECT_GT(SendMessageW(m_silent, g_answer, 0, 0), 1) << "waited for again, after what was held for it";
}

// A notify, which nobody waits for, to a program that never reads is held only up to one
// program's bound, then refused as a post to a full queue is; a program that reads is sent to as
// before.
TEST_F(HungProgram, NotifiesToAProgramThatNeverReadsAreBounded) {
  const HWND deaf = StartStalling({"deaf", "Mute" + std::to_string(Round())});
  ASSERT_TRUE(deaf);
  const size_t before = hu::desk::HeldForOthers();
  int notified = 0;
  while (notified < 2'000'000 && SendNotifyMessageW(deaf, WM_APP, notified, 0)) ++notified;
  EXPECT_LT(notified, 2'000'000) << "refused at last";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
  EXPECT_LE(hu::desk::HeldForOthers(), before + hu::desk::kMaxHeldForOne);
  EXPECT_EQ(SendMessageW(m_steady, g_answer, 0, 0), 1);
}

}  // namespace
