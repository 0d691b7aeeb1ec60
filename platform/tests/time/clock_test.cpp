/*
 * Checks the tick count, sleeping, the device's local time and the conversion between calendar
 * dates and FILETIME. Tests on the ManualClock fixture start at tick 1000 and move time
 * themselves, so they can expect exact values; the others run without it. The fixture puts back
 * the device offset and the real clock after each of its tests.
 */
#include "hu/clock.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <time.h>

namespace {

class ManualClock : public ::testing::Test {
protected:
  void SetUp() override { hu::clock::UseManual(1000); }
  void TearDown() override {
    hu::clock::SetDeviceOffsetMs(0);
    hu::clock::UseReal();
  }
};

TEST_F(ManualClock, TicksMoveOnlyWhenAdvancedOrWhenTheDriverSleeps) {
  EXPECT_EQ(GetTickCount(), 1000u);
  hu::clock::Advance(250);
  EXPECT_EQ(GetTickCount(), 1250u);
  // This thread drives the clock, so its own sleep moves the time: 1250 + 10000 = 11250.
  Sleep(10000);
  EXPECT_EQ(GetTickCount(), 11250u);
}

TEST_F(ManualClock, OtherThreadsSleepUntilTheTimeComes) {
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    Sleep(500);
    woke = true;
  });
  while (hu::clock::ManualWaiters() == 0) std::this_thread::yield();
  // The loop above waits for the sleeper to be registered; had the clock moved first, its 500 ms
  // would end later and the join could hang.
  hu::clock::Advance(499);
  EXPECT_FALSE(woke);
  hu::clock::Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
}

TEST_F(ManualClock, SetLocalTimeMovesTheDeviceClockOnly) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 2026);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(st.wHour, 8);

  // Two seconds before the end of February in a common year, so 3 seconds lead to 1 March,
  // 00:00:01.
  SYSTEMTIME wanted{2030, 2, 0, 28, 23, 59, 58, 0};
  ASSERT_TRUE(SetLocalTime(&wanted));
  hu::clock::Advance(3000);
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 2030);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wHour, 0);
  EXPECT_EQ(st.wSecond, 1);
}

// Every program of the device reads one tick count, from the system's start: a program started
// a moment ago does not count from 0, and two programs compare their ticks directly.
TEST(RealClock, TicksCountFromTheHostsStart) {
  timespec host{};
  clock_gettime(CLOCK_MONOTONIC, &host);
  const DWORD hostMs = static_cast<DWORD>(host.tv_sec * 1000 + host.tv_nsec / 1000000);
  const DWORD ticks = GetTickCount();
  // Unsigned subtraction survives the 32-bit wrap, and ticks behind the host come out huge and
  // fail too.
  EXPECT_LT(static_cast<DWORD>(ticks - hostMs), 1000u) << "ticks " << ticks << ", host " << hostMs;
}

TEST(SystemTime, RejectsDatesThatDoNotExist) {
  const SYSTEMTIME bad[] = {
      {2027, 2, 0, 29, 0, 0, 0, 0}, {2026, 13, 0, 1, 0, 0, 0, 0}, {2026, 4, 0, 31, 0, 0, 0, 0},
      {2026, 1, 0, 1, 24, 0, 0, 0}, {1600, 1, 0, 1, 0, 0, 0, 0},
  };
  for (const auto& st : bad) {
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_FALSE(SetLocalTime(&st));
  }
}

TEST(SystemTime, FileTimeRoundTrip) {
  // The weekday goes in as 0 and comes back as 4, worked out from the date.
  SYSTEMTIME st{2024, 2, 0, 29, 13, 45, 7, 123};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wMonth, 2);
  EXPECT_EQ(back.wDay, 29);
  EXPECT_EQ(back.wDayOfWeek, 4);
  EXPECT_EQ(back.wMilliseconds, 123);
}

}  // namespace
