/*
 * Drives the timer functions with a manual clock and checks slots, record states, callback
 * arguments and the thread that gets the ticks. A started timer's tick arrives as a message on the
 * thread that started it, so a test must first advance the clock and then run a message loop
 * there. RecordTick collects the ticks in g_ticks, which the fixture empties before each test.
 * Records live on the tests' stacks, so each one is deleted before its test returns, or its slot
 * would stay taken for the tests that follow.
 */
#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"
#include "hu/clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// One callback call: its four arguments as they came, and the thread it ran on.
struct Tick {
  void* context;
  uint32_t slot;
  uint32_t timerId;
  void* record;
  uint32_t threadId;
};

// Has no lock, so callbacks that record here must run on the test thread.
std::vector<Tick> g_ticks;

uint32_t RecordTick(void* context, uint32_t slot, uint32_t timerId, void* record) {
  g_ticks.push_back(Tick{context, slot, timerId, record, GGetCurrentTaskId()});
  return 0;
}

// Records nothing, so a tick that still reached it would be missing from g_ticks.
uint32_t OtherCallback(void*, uint32_t, uint32_t, void*) { return 0; }

// Handles what the calling thread's queue holds now, as its message loop would.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Moves the manual clock one step at a time, letting the thread's loop run after each.
void AdvanceAndPump(uint32_t ms, uint32_t step) {
  // The step should not exceed the period under test, since a system timer leaves at most one
  // WM_TIMER waiting. The clock moves in whole steps: 250 ms in steps of 100 ends at 300. A step
  // of 0 would never end.
  for (uint32_t done = 0; done < ms; done += step) {
    hu::clock::Advance(step);
    Pump();
  }
}

// Neither call is counted: after two GInitKal and two GDeinitKal, a single GInitKal is enough to
// create timers again.
TEST(KalTimerTables, InitTwiceAndAgainAfterDeinitKeepsTheTablesWorking) {
  GInitKal(nullptr);
  GInitKal(nullptr);
  GDeinitKal();
  GDeinitKal();
  GInitKal(nullptr);
  GTimer timer{};
  // A null callback is accepted at creation.
  ASSERT_EQ(GCreateTimerI(&timer, 10, nullptr, nullptr), GKAL_OK);
  EXPECT_EQ(GDeleteTimer(&timer), GKAL_OK);
}

class KalTimers : public ::testing::Test {
protected:
  void SetUp() override {
    GInitKal(nullptr);
    hu::clock::UseManual(0);
    g_ticks.clear();
  }
  void TearDown() override {
    // Takes leftover messages out of the thread's queue while the manual clock still holds, so
    // that they do not reach the next test.
    Pump();
    hu::clock::UseReal();
  }
};

TEST_F(KalTimers, NineteenSlotsOfEachKind) {
  GTimer timers[GKAL_TIMER_SLOTS];
  // Slots are numbered from 1, so record i gets slot i + 1 and the nineteenth fills the table. The
  // array needs a twentieth record for the attempt that fails.
  for (uint32_t i = 0; i < 19; ++i) {
    ASSERT_EQ(GCreateTimerI(&timers[i], 100, RecordTick, nullptr), GKAL_OK);
    EXPECT_EQ(timers[i].u4Slot, i + 1);
    EXPECT_EQ(timers[i].u1Kind, 1);
  }
  GTimer& extra = timers[19];
  // A stale value, to show that a failed creation still clears the record.
  extra.u4Slot = 77;
  EXPECT_EQ(GCreateTimerI(&extra, 100, RecordTick, nullptr), GKAL_ERR_SYSTEM);
  EXPECT_EQ(extra.u4Slot, 0u);  // left zeroed
  EXPECT_EQ(extra.pfnCallback, nullptr);

  // The other kind has its own table, so it starts at slot 1 although the first table is full.
  GTimer other;
  ASSERT_EQ(GCreateTimerUII(&other, 100, RecordTick, nullptr), GKAL_OK);
  EXPECT_EQ(other.u4Slot, 1u);
  EXPECT_EQ(other.u1Kind, 0);

  // A freed slot is the first one taken again.
  ASSERT_EQ(GDeleteTimer(&timers[6]), GKAL_OK);
  ASSERT_EQ(GCreateTimerI(&extra, 100, RecordTick, nullptr), GKAL_OK);
  EXPECT_EQ(extra.u4Slot, 7u);

  for (uint32_t i = 0; i < 19; ++i) {
    // Record 6 was deleted above, and its slot 7 now belongs to extra.
    if (i != 6) { EXPECT_EQ(GDeleteTimer(&timers[i]), GKAL_OK); }
  }
  EXPECT_EQ(GDeleteTimer(&extra), GKAL_OK);
  EXPECT_EQ(GDeleteTimer(&other), GKAL_OK);
}

TEST_F(KalTimers, RecordStatesThroughItsLife) {
  GTimer timer;
  EXPECT_EQ(GCreateTimerI(nullptr, 100, RecordTick, nullptr), GKAL_ERR_ARGUMENT);
  ASSERT_EQ(GCreateTimerI(&timer, 100, RecordTick, &timer), GKAL_OK);
  // The id tells the states apart: 0 after creation, a system timer's id while running,
  // GKAL_TIMER_STOPPED after a stop. Both 0 and the stopped mark count as idle.
  EXPECT_EQ(timer.u4TimerId, 0u);
  EXPECT_EQ(timer.u4Reserved, 0u);
  EXPECT_EQ(GQueryTimerState(&timer), GKAL_TIMER_IDLE);
  ASSERT_EQ(GStartTimerI(&timer), GKAL_OK);
  EXPECT_EQ(GQueryTimerState(&timer), GKAL_TIMER_RUNNING);
  EXPECT_EQ(GStopTimer(&timer), GKAL_OK);
  EXPECT_EQ(timer.u4TimerId, GKAL_TIMER_STOPPED);
  EXPECT_EQ(GQueryTimerState(&timer), GKAL_TIMER_IDLE);
  // Stopping an idle timer is no error.
  EXPECT_EQ(GStopTimer(&timer), GKAL_OK);
  // Three periods pass without a tick, so the stop also ended the system timer.
  AdvanceAndPump(300, 100);
  EXPECT_TRUE(g_ticks.empty());

  ASSERT_EQ(GStartTimerI(&timer), GKAL_OK);  // stopped timers start again
  AdvanceAndPump(100, 100);
  EXPECT_EQ(g_ticks.size(), 1u);
  EXPECT_EQ(GDeleteTimer(&timer), GKAL_OK);
  EXPECT_EQ(timer.u4Slot, GKAL_TIMER_DELETED);
  EXPECT_EQ(timer.pfnCallback, nullptr);
  EXPECT_EQ(timer.pvContext, nullptr);
  EXPECT_EQ(timer.u4Period, 0u);
  EXPECT_EQ(GQueryTimerState(&timer), GKAL_TIMER_UNREGISTERED);
  EXPECT_EQ(GQueryTimerState(nullptr), GKAL_TIMER_NULL);
  // A deleted record is refused with different codes: an argument error from stop and delete, "not
  // registered" from start.
  EXPECT_EQ(GDeleteTimer(&timer), GKAL_ERR_ARGUMENT);
  EXPECT_EQ(GStartTimerI(&timer), GKAL_ERR_NOT_REGISTERED);

  // A deleted record keeps only new values on reset, and can be created again.
  EXPECT_EQ(GResetTimer(&timer, 50, OtherCallback, &g_ticks), GKAL_OK);
  EXPECT_EQ(timer.u4Period, 50u);
  EXPECT_EQ(GQueryTimerState(&timer), GKAL_TIMER_UNREGISTERED);
  ASSERT_EQ(GCreateTimerUII(&timer, 10, RecordTick, nullptr), GKAL_OK);
  EXPECT_EQ(GQueryTimerState(&timer), GKAL_TIMER_IDLE);
  EXPECT_EQ(GDeleteTimer(&timer), GKAL_OK);
}

TEST_F(KalTimers, RecordsThatAreNotRegisteredAreRefused) {
  // Zeroed but not created. Slot 0 is not handed out, so such a record matches no table entry.
  GTimer never{};
  EXPECT_EQ(GStartTimerI(&never), GKAL_ERR_NOT_REGISTERED);
  EXPECT_EQ(GStopTimer(&never), GKAL_ERR_ARGUMENT);
  EXPECT_EQ(GDeleteTimer(&never), GKAL_ERR_ARGUMENT);
  EXPECT_EQ(GStopTimer(nullptr), GKAL_ERR_ARGUMENT);
  EXPECT_EQ(GDeleteTimer(nullptr), GKAL_ERR_ARGUMENT);
  EXPECT_EQ(GStartTimerI(nullptr), GKAL_ERR_NOT_REGISTERED);
  EXPECT_EQ(GQueryTimerState(&never), GKAL_TIMER_UNREGISTERED);

  GTimer owner;
  ASSERT_EQ(GCreateTimerI(&owner, 100, RecordTick, nullptr), GKAL_OK);
  // All fields equal the owner's, yet the copy is refused: a record is known by its address, so it
  // must not be copied or moved while registered.
  GTimer impostor = owner;  // claims the owner's slot
  EXPECT_EQ(GDeleteTimer(&impostor), GKAL_ERR_ARGUMENT);
  EXPECT_EQ(GStopTimer(&impostor), GKAL_ERR_ARGUMENT);
  EXPECT_EQ(GStartTimerI(&impostor), GKAL_ERR_NOT_REGISTERED);
  EXPECT_EQ(impostor.u4Slot, owner.u4Slot);
  impostor.u1Kind = 0;  // the same slot of the other table is empty
  EXPECT_EQ(GDeleteTimer(&impostor), GKAL_ERR_ARGUMENT);
  // The refused calls must not have touched the real owner.
  EXPECT_EQ(GQueryTimerState(&owner), GKAL_TIMER_IDLE);
  EXPECT_EQ(GDeleteTimer(&owner), GKAL_OK);
}

TEST_F(KalTimers, CallbackGetsItsContextSlotIdAndRecordOnTheStartingThread) {
  GTimer first;
  GTimer second;
  int context = 0;
  // Takes slot 1 and is never started, so slot 2 in the ticks shows that the callback gets the
  // slot of its own timer.
  ASSERT_EQ(GCreateTimerUII(&first, 100, RecordTick, nullptr), GKAL_OK);
  ASSERT_EQ(GCreateTimerUII(&second, 250, RecordTick, &context), GKAL_OK);
  // GStartTimerI starts timers of both kinds.
  ASSERT_EQ(GStartTimerI(&second), GKAL_OK);
  // With a period of 250, the steps of 50 reach a tick at 250 and another at 500.
  AdvanceAndPump(500, 50);
  ASSERT_EQ(g_ticks.size(), 2u);
  for (const Tick& tick : g_ticks) {
    EXPECT_EQ(tick.context, &context);
    EXPECT_EQ(tick.slot, 2u);
    EXPECT_EQ(tick.timerId, second.u4TimerId);
    EXPECT_EQ(tick.record, &second);
    EXPECT_EQ(tick.threadId, GGetCurrentTaskId());
  }
  EXPECT_EQ(GDeleteTimer(&second), GKAL_OK);
  EXPECT_EQ(GDeleteTimer(&first), GKAL_OK);
}

TEST_F(KalTimers, ResetRestartsWithTheNewPeriodOnly) {
  GTimer timer;
  ASSERT_EQ(GCreateTimerI(&timer, 100, OtherCallback, nullptr), GKAL_OK);
  ASSERT_EQ(GStartTimerI(&timer), GKAL_OK);
  const uint32_t before = timer.u4TimerId;
  // Changes the period, callback and context of a running timer in one call, and leaves it
  // running.
  ASSERT_EQ(GResetTimer(&timer, 300, RecordTick, &timer), GKAL_OK);
  EXPECT_EQ(GQueryTimerState(&timer), GKAL_TIMER_RUNNING);
  EXPECT_EQ(timer.u4Period, 300u);
  // Ticks fall at 300, 600 and 900. Had the old period of 100 stayed, there would be nine.
  AdvanceAndPump(900, 100);
  EXPECT_EQ(g_ticks.size(), 3u);
  for (const Tick& tick : g_ticks) EXPECT_EQ(tick.context, &timer);
  EXPECT_NE(timer.u4TimerId, before);

  ASSERT_EQ(GStopTimer(&timer), GKAL_OK);
  ASSERT_EQ(GResetTimer(&timer, 100, RecordTick, nullptr), GKAL_OK);  // a stopped record starts
  AdvanceAndPump(100, 100);
  // The three earlier ticks are still in the list, so one new tick makes four.
  EXPECT_EQ(g_ticks.size(), 4u);
  EXPECT_EQ(GDeleteTimer(&timer), GKAL_OK);
}

TEST_F(KalTimers, StartingARunningTimerAgainLeavesOneSystemTimer) {
  GTimer timer;
  ASSERT_EQ(GCreateTimerI(&timer, 100, RecordTick, nullptr), GKAL_OK);
  ASSERT_EQ(GStartTimerI(&timer), GKAL_OK);
  const uint32_t first = timer.u4TimerId;
  // Moves to 50 without pumping. The restart there makes the tick due at 150, so the check at 100
  // finds nothing and the one at 150 finds exactly one.
  hu::clock::Advance(50);
  ASSERT_EQ(GStartTimerI(&timer), GKAL_OK);  // starts over from now
  AdvanceAndPump(50, 50);
  EXPECT_TRUE(g_ticks.empty());
  AdvanceAndPump(50, 50);
  ASSERT_EQ(g_ticks.size(), 1u);
  EXPECT_EQ(g_ticks[0].timerId, timer.u4TimerId);
  EXPECT_FALSE(KillTimer(nullptr, first));  // the first system timer is gone
  EXPECT_EQ(GDeleteTimer(&timer), GKAL_OK);
}

TEST_F(KalTimers, DeletingARunningTimerKillsItsSystemTimer) {
  GTimer timer;
  ASSERT_EQ(GCreateTimerUII(&timer, 100, RecordTick, nullptr), GKAL_OK);
  ASSERT_EQ(GStartTimerI(&timer), GKAL_OK);
  const uint32_t id = timer.u4TimerId;
  ASSERT_EQ(GDeleteTimer(&timer), GKAL_OK);
  // KillTimer fails for an id that no longer exists, which proves that the delete removed the
  // system timer.
  EXPECT_FALSE(KillTimer(nullptr, id));
  // Passes the moment the tick would have been due, then looks for WM_TIMER directly in the queue.
  hu::clock::Advance(100);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(g_ticks.empty());
}

// Written only on the worker thread and read by the test after join, so it needs no lock.
struct WorkerTick {
  uint32_t threadId = 0;
  bool done = false;
};

// Stops its own timer on the first tick, from inside the worker's loop.
uint32_t StopOnFirstTick(void* context, uint32_t, uint32_t, void* record) {
  WorkerTick* tick = static_cast<WorkerTick*>(context);
  tick->threadId = GGetCurrentTaskId();
  tick->done = true;
  // The callback gets the GTimer as its record and may stop it while its own tick is being
  // handled.
  GStopTimer(static_cast<GTimer*>(record));
  return 0;
}

TEST_F(KalTimers, TicksReachOnlyTheThreadThatStartedTheTimer) {
  GTimer timer;
  WorkerTick tick;
  ASSERT_EQ(GCreateTimerI(&timer, 100, StopOnFirstTick, &tick), GKAL_OK);
  uint32_t workerId = 0;
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    workerId = GGetCurrentTaskId();
    EXPECT_EQ(GStartTimerI(&timer), GKAL_OK);
    SetEvent(started);
    MSG msg;
    while (!tick.done && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  });
  // The clock may move only after the timer has started. If it moved first, the tick would be due
  // at 200, the clock would stand at 100, and the worker would wait for ever.
  WaitForSingleObject(started, INFINITE);
  Pump();
  hu::clock::Advance(100);
  Pump();  // nothing here: the tick belongs to the worker
  worker.join();
  EXPECT_EQ(tick.threadId, workerId);
  EXPECT_NE(tick.threadId, GGetCurrentTaskId());
  // Stopped by the worker but still registered, so the test thread can delete it.
  EXPECT_EQ(GQueryTimerState(&timer), GKAL_TIMER_IDLE);
  EXPECT_EQ(GDeleteTimer(&timer), GKAL_OK);
  CloseHandle(started);
}

// A modal loop on the test thread: the dialog's own loop pumps the ticks. Each tick moves the
// manual clock on to the next one; the third ends the dialog.
HWND g_modal = nullptr;

uint32_t TickInModalLoop(void* context, uint32_t, uint32_t, void* record) {
  // Slot and id are passed as 0 because the modal test looks only at the context and thread.
  RecordTick(context, 0, 0, record);
  if (g_ticks.size() == 3) {
    EndDialog(g_modal, 7);
  } else {
    hu::clock::Advance(100);
  }
  return 0;
}

// FALSE leaves a message to the dialog's default handling. The handle is kept because the timer
// callback has no other way to reach the dialog.
INT_PTR CALLBACK ModalProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  g_modal = dialog;
  hu::clock::Advance(100);  // the first tick falls due once the loop runs
  return TRUE;
}

TEST_F(KalTimers, TicksArriveInsideAModalLoopOfTheStartingThread) {
  GTimer timer;
  int context = 0;
  ASSERT_EQ(GCreateTimerUII(&timer, 100, TickInModalLoop, &context), GKAL_OK);
  ASSERT_EQ(GStartTimerI(&timer), GKAL_OK);
  // The 7 is the value the third tick gives to EndDialog, so the call returns only if the dialog's
  // loop delivered all three.
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(4711), nullptr, ModalProc, 0), 7);
  ASSERT_EQ(g_ticks.size(), 3u);
  for (const Tick& tick : g_ticks) {
    EXPECT_EQ(tick.context, &context);
    EXPECT_EQ(tick.threadId, GGetCurrentTaskId());
  }
  // One advance at the dialog's start and one in each of the first two ticks: 3 * 100 ms.
  EXPECT_EQ(hu::clock::NowMs(), 300u);
  EXPECT_EQ(GDeleteTimer(&timer), GKAL_OK);
}

}  // namespace
