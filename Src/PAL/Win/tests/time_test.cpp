/*
 * Checks the time functions against a manual clock, so every expected value is exact. The fixture
 * starts each test at 5000 ms, and GSysTime-style records are then read, set and compared field by
 * field.
 */
#include "Src/PAL/Win/include/GKal.h"
#include "hu/clock.h"

#include <gtest/gtest.h>

namespace {

class KalTime : public ::testing::Test {
protected:
  void SetUp() override { hu::clock::UseManual(5000); }
  // The clock's state is shared by the whole process, so the offset and the real clock are put
  // back for later tests.
  void TearDown() override {
    hu::clock::SetDeviceOffsetMs(0);
    hu::clock::UseReal();
  }
};

TEST_F(KalTime, ReadsTheDeviceClockIntoAllSevenFields) {
  GTime local;
  local.u2Reserved = 0xBEEF;
  GGetLocalTime(&local);
  // Manual time 0 reads as 2026-01-01 08:00:00, so 5000 ms gives second 5.
  EXPECT_EQ(local.u2Year, 2026);
  EXPECT_EQ(local.u2Month, 1);
  EXPECT_EQ(local.u2DayOfWeek, 4);  // a Thursday
  EXPECT_EQ(local.u2Day, 1);
  EXPECT_EQ(local.u2Hour, 8);
  EXPECT_EQ(local.u2Minute, 0);
  EXPECT_EQ(local.u2Second, 5);
  EXPECT_EQ(local.u2Reserved, 0xBEEF);  // never written

  EXPECT_EQ(GGetSysClock(), 5000u);
  hu::clock::Advance(1234);
  EXPECT_EQ(GGetSysClock(), 6234u);
  GSleep(10000);  // the driving thread's sleep moves the manual clock
  EXPECT_EQ(GGetSysClock(), 16234u);
}

TEST_F(KalTime, SettingTheSystemTimeIgnoresTheDayOfWeek) {
  const GTime wanted{2031, 7, 6 /* wrong on purpose */, 15, 14, 5, 9, 0};
  ASSERT_EQ(GSetSysTime(&wanted), 1);
  GTime now;
  // The weekday read back is worked out from the date, not taken from the 6 that was passed.
  GGetSysTime(&now);
  EXPECT_EQ(now.u2Year, 2031);
  EXPECT_EQ(now.u2Month, 7);
  EXPECT_EQ(now.u2DayOfWeek, 2);  // 2031-07-15 is a Tuesday
  EXPECT_EQ(now.u2Day, 15);
  EXPECT_EQ(now.u2Hour, 14);
  EXPECT_EQ(now.u2Minute, 5);
  EXPECT_EQ(now.u2Second, 9);

  // Month 13 does not exist, and the call reports 0.
  const GTime impossible{2031, 13, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(GSetSysTime(&impossible), 0);
}

}  // namespace
