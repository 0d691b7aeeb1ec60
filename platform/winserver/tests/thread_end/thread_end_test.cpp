// A thread that ends takes its windows with it, and the sends of other programs still queued to
// it are answered (with 0) as it goes, after its thread-local objects are gone: this test program
// is the receiver, linked to a window server of its own, and hu_winapp the sending programs.
#include <windows.h>
#include "platform/testing/private_desktop.h"
#include "platform/testing/test_programs.h"
#include "platform/testing/ui_thread.h"
#include "platform/testing/wait_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using hu::testing::WaitFor;

// Made ahead of the static objects that register messages: the registry is the server's.
__attribute__((init_priority(101))) hu::testing::PrivateDesktop g_desktop;
const UINT g_answer = RegisterWindowMessageW(u"HU_TEST_ANSWER");
const UINT g_broadcast = RegisterWindowMessageW(u"HU_TEST_BROADCAST");  // wParam: the caster's window
std::atomic<bool> g_witnessed{false};

// Runs hu_winapp with the arguments to its end: its exit code.
int RunWinapp(const std::vector<std::string>& args) {
  std::vector<std::string> all{hu::testing::TestProgram("hu_winapp").string()};
  all.insert(all.end(), args.begin(), args.end());
  int status = 0;
  waitpid(g_desktop.Spawn(all), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

HWND MakeWindow(const char16_t* name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassW(&wc);
  return CreateWindowExW(0, name, name, WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

LRESULT CALLBACK EndingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == g_answer) return 1;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Answers the caster as its own windows do, then lets the broadcast go on to the next window.
LRESULT CALLBACK WitnessProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == g_broadcast) {
    SendMessageW(reinterpret_cast<HWND>(wParam), g_answer, 0, 0);
    g_witnessed = true;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(ThreadEnd, ASendOfAnotherProgramStillQueuedIsAnsweredAsTheThreadEnds) {
  // Ending's thread answers a send of another program, then stops taking messages until it ends.
  // Witness, made after it, lies above it and holds the activation, so that nobody in this
  // program sends to Ending once it stopped.
  std::promise<DWORD> started;
  std::promise<void> stopped, end;
  std::thread ending([&] {
    MakeWindow(u"Ending", EndingProc);
    started.set_value(GetCurrentThreadId());
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != WM_APP) DispatchMessageW(&msg);
    stopped.set_value();
    end.get_future().wait();
  });
  const DWORD endingThread = started.get_future().get();
  hu::testing::UiThread witnessThread(hu::testing::UiThread::Clock::Untouched);
  witnessThread.Run([] { MakeWindow(u"Witness", WitnessProc); });
  EXPECT_EQ(RunWinapp({"send", "Nobody", "Ending"}), 0) << "Ending answered another program";
  PostThreadMessageW(endingThread, WM_APP, 0, 0);
  stopped.get_future().wait();

  // A broadcast reaches Witness before Ending: once Witness's thread has handled it, it waits in
  // Ending's queue.
  auto caster = std::async(std::launch::async, [] { return RunWinapp({"broadcast"}); });
  EXPECT_TRUE(WaitFor([] { return g_witnessed.load(); }));
  witnessThread.Idle();

  end.set_value();
  ending.join();
  ASSERT_EQ(caster.wait_for(hu::testing::Patience(std::chrono::seconds(20))), std::future_status::ready)
      << "the caster had Ending's answer when its thread ended";
  EXPECT_EQ(caster.get(), 2) << "the caster's own window and Witness answered it";
}

}  // namespace
