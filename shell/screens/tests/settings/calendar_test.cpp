// The calendar on the manual clock: where each month's days fall, paging months and years and
// their ends, picking a day, what leaving writes to the clock and the MCU, and the time-setting
// screen opened over it.
#include "settings_fixture.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/settings/DateTimeDlg.h"
#include "shell/screens/settings/TimeSetDlg.h"
#include "skin/skin_doc.h"

namespace settings_test {
namespace {

Bytes Beep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }
Bytes TimeFrame(int year, int month, int day, int hour, int minute, int second) {
  return McuFrame(COM_CPU_TO_MCU_TIME, {static_cast<BYTE>(year >> 8), static_cast<BYTE>(year & 0xFF),
                                        static_cast<BYTE>(month), static_cast<BYTE>(day), static_cast<BYTE>(hour),
                                        static_cast<BYTE>(minute), static_cast<BYTE>(second)});
}

constexpr COLORREF kDatePanel = RGB(40, 50, 62);
constexpr COLORREF kDayMark = RGB(30, 120, 220);

// The calendar's skin items in the device skin's places.
constexpr RECT kTimeButton{560, 88, 670, 134}, kSetButton{680, 88, 790, 134};
constexpr RECT kMonthDown{100, 142, 150, 192}, kMonthUp{340, 142, 390, 192};
constexpr RECT kYearDown{490, 142, 540, 192}, kYearUp{740, 142, 790, 192};

RECT Cell(int column, int row) { return RECT{114 * column, 210 + 45 * row, 114 * column + 114, 255 + 45 * row}; }

class CalendarTest : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    TestSkin skin(Root(), "date", "date");
    skin.Image("background", 800, 410, kDatePanel).Image("daybg", 114, 45, kDayMark);
    skin.Image("title", 800, 480, kScreenTop);
    skin.Button("time", 10901, kTimeButton, Up(0), Down(0)).Button("date", 10902, kSetButton, Up(1), Down(1));
    skin.Button("month", 10903, kMonthDown, Up(2), Down(2)).Button("month1", 10904, kMonthUp, Up(3), Down(3));
    skin.Button("year", 10905, kYearDown, Up(4), Down(4)).Button("year1", 10906, kYearUp, Up(5), Down(5));
    skin.Button("hour", 0, RECT{380, 100, 420, 132}, CLR_INVALID, CLR_INVALID);
    skin.Button("minute", 0, RECT{460, 100, 500, 132}, CLR_INVALID, CLR_INVALID);
    skin.Write();
    ASSERT_TRUE(BuildSkinRecord(g_pDateSkin));
    WriteTexts("[datetime]\nmonth=Month\nyear=Year\n");
  }
  void TearDown() override {
    SettingsFixture::TearDown();
    DeleteSkinRecord(g_pDateSkin);
  }
  void OpenAt(int year, int month, int day, int hour = 10, int minute = 20) {
    SetClock(year, month, day, hour, minute);
    m_date = Open<CDateTimeDlg>(IDD_DATETIME);
    m_ui.Run([&] { m_date->ShowWindow(SW_SHOW); });
    Mcu();
  }
  void Touch(const RECT& r) {
    const POINT p = Centre(r);
    Tap(p.x, p.y);
  }
  static bool Marked(int column, int row) {
    const RECT c = Cell(column, row);
    return Shows(c.left + 6, c.top + 4, kDayMark);
  }
  // The cells that show the mark, as column * 10 + row.
  static std::vector<int> MarkedCells() {
    std::vector<int> cells;
    for (int column = 0; column < 7; ++column)
      for (int row = 0; row < 6; ++row)
        if (Marked(column, row)) cells.push_back(column * 10 + row);
    return cells;
  }

  CalendarProbe Probe() const { return CalendarProbe(*m_date); }

  CDateTimeDlg* m_date = nullptr;
};

TEST_F(CalendarTest, EachMonthsDaysFallUnderTheirWeekdaysSundayFirst) {
  struct Case {
    int year, month, day;
    int column, row;
  };
  const Case cases[] = {
      {2024, 9, 1, 0, 0},    // a Sunday: the first column
      {2026, 8, 1, 6, 0},    // a Saturday: the last column of the first row...
      {2026, 8, 30, 0, 5},   // ... and a 31-day month then ends in the sixth row
      {2026, 8, 31, 1, 5},   //
      {2024, 3, 1, 5, 0},    // a Friday
      {2026, 12, 16, 3, 2},  // a Wednesday of a month that began on a Tuesday
      {2024, 2, 29, 4, 4},   // a leap day
      {2015, 2, 28, 6, 3},   // a February of four whole weeks, from a Sunday
      {2024, 7, 31, 3, 4},   // a month that began on a Monday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    OpenAt(c.year, c.month, c.day);
    EXPECT_EQ(MarkedCells(), std::vector<int>{c.column * 10 + c.row});
    Close();
  }
}

TEST_F(CalendarTest, MonthsAndYearsPageWithinTheirEnds) {
  struct Case {
    int year, month;
    RECT button;
    int toYear, toMonth;
  };
  const Case cases[] = {
      {2024, 1, kMonthDown, 2024, 1}, {2024, 12, kMonthUp, 2024, 12}, {2024, 6, kMonthUp, 2024, 7},
      {2024, 6, kMonthDown, 2024, 5}, {2000, 6, kYearDown, 2000, 6},  {2001, 6, kYearDown, 2000, 6},
      {2024, 6, kYearUp, 2025, 6},    {9999, 6, kYearUp, 9999, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    OpenAt(c.year, c.month, 10);
    Touch(c.button);
    EXPECT_EQ(Probe().Year(), c.toYear);
    EXPECT_EQ(Probe().Month(), c.toMonth);
    EXPECT_EQ(Mcu(), Beep());
    EXPECT_EQ(Clock().wYear, c.year) << "the clock waits for the screen to close";
    Close();
  }
}

TEST_F(CalendarTest, TheDayStaysWhenTheMonthChangesAndIsWrittenAsTheShorterMonthsLast) {
  OpenAt(2024, 1, 31, 8, 5);
  EXPECT_EQ(MarkedCells(), std::vector<int>{3 * 10 + 4});
  Touch(kMonthUp);
  EXPECT_EQ(Probe().Day(), 31);
  EXPECT_TRUE(MarkedCells().empty()) << "February has no 31st";
  Touch(kMonthUp);
  EXPECT_EQ(MarkedCells(), std::vector<int>{0 * 10 + 5}) << "the 31st of March";
  Touch(kMonthDown);
  Mcu();
  Send(WM_USER_HIDEWINDOW);
  const SYSTEMTIME now = Clock();
  EXPECT_EQ(now.wMonth, 2);
  EXPECT_EQ(now.wDay, 29) << "the clock takes the month's last day";
  EXPECT_EQ(Mcu(), TimeFrame(2024, 2, 29, 8, 5, now.wSecond));
  EXPECT_FALSE(m_date->IsWindowVisible());
}

TEST_F(CalendarTest, TappingADayMarksItButTheMarkedDayAndEmptyCellsChangeNothing) {
  OpenAt(2024, 9, 10);  // the 1st a Sunday: 30 days, rows 0 to 4
  Touch(Cell(2, 1));    // the 10th, marked
  Touch(Cell(2, 5));    // no day
  Touch(Cell(6, 4));    // past the 30th
  EXPECT_TRUE(Mcu().empty()) << "no beep";
  EXPECT_EQ(Probe().Day(), 10);
  EXPECT_EQ(MarkedCells(), std::vector<int>{2 * 10 + 1});
  Touch(Cell(5, 3));  // the 27th
  EXPECT_EQ(Mcu(), Beep());
  EXPECT_EQ(Probe().Day(), 27);
  EXPECT_EQ(MarkedCells(), std::vector<int>{5 * 10 + 3});
  EXPECT_EQ(Clock().wDay, 10) << "the clock waits for the screen to close";
}

TEST_F(CalendarTest, SetWritesTheClockAndClosesWithoutAnMcuFrame) {
  OpenAt(2024, 9, 10, 7, 45);
  Touch(Cell(5, 3));
  Touch(kMonthUp);
  Mcu();
  Send(WM_COMMAND, 10201);
  const SYSTEMTIME now = Clock();
  EXPECT_EQ(now.wYear, 2024);
  EXPECT_EQ(now.wMonth, 10);
  EXPECT_EQ(now.wDay, 27);
  EXPECT_EQ(now.wHour, 7);
  EXPECT_EQ(now.wMinute, 45);
  EXPECT_TRUE(Mcu().empty());
  EXPECT_FALSE(m_date->IsWindowVisible());
}

TEST_F(CalendarTest, TheTimeAnnouncementReloadsEveryField) {
  OpenAt(2024, 9, 10, 7, 45);
  Touch(Cell(5, 3));
  SetClock(2025, 3, 4, 18, 2);
  Send(WM_USER_TIMESET);
  EXPECT_EQ(Probe().Year(), 2025);
  EXPECT_EQ(Probe().Month(), 3);
  EXPECT_EQ(Probe().Day(), 4);
  EXPECT_EQ(Probe().Hour(), 18);
  EXPECT_EQ(Probe().Minute(), 2);
  EXPECT_EQ(MarkedCells(), std::vector<int>{2 * 10 + 1}) << "the 4th of March 2025, a Tuesday";
}

// The time-setting screen sets the clock as its buttons are pressed; closing it without OK (its
// leave or close message) must not let the calendar write its older fields over that.
TEST_F(CalendarTest, TheTimeSetOverTheCalendarIsWhatTheCalendarWrites) {
  WriteTimeSkin();
  OpenAt(2024, 5, 10, 10, 20);
  Touch(kTimeButton);
  CTimeSetDlg* time = InFront<CTimeSetDlg>();
  ASSERT_NE(time, nullptr);
  TouchTime(20007);  // hour + 1
  TouchTime(20003);  // day + 1
  ASSERT_EQ(Clock().wHour, 11);
  ::PostMessageW(time->GetSafeHwnd(), WM_USER_CLOSEPOPUP, 0, 0);
  m_ui.Idle();
  ASSERT_EQ(InFront<CDateTimeDlg>(), m_date);
  EXPECT_EQ(Probe().Hour(), 11);
  EXPECT_EQ(Probe().Day(), 11);
  EXPECT_EQ(MarkedCells(), std::vector<int>{6 * 10 + 1}) << "the 11th of May 2024, a Saturday";
  Mcu();
  Send(WM_USER_HIDEWINDOW);
  const SYSTEMTIME now = Clock();
  EXPECT_EQ(now.wHour, 11);
  EXPECT_EQ(now.wDay, 11);
  EXPECT_EQ(Mcu(), TimeFrame(2024, 5, 11, 11, 20, now.wSecond));
}

// The leave message reaches both screens; the calendar writes what the clock now holds.
TEST_F(CalendarTest, LeavingWithTheTimeSettingScreenOpenWritesTheTimeJustSet) {
  WriteTimeSkin();
  OpenAt(2024, 5, 10, 10, 20);
  Touch(kTimeButton);
  ASSERT_NE(InFront<CTimeSetDlg>(), nullptr);
  TouchTime(20008);  // minute + 1
  Mcu();
  m_spy.Take();
  // From outside, as the main window's mode switch sends it: the UI thread is in the time
  // screen's modal loop.
  ::SendMessageW(HWND_BROADCAST, WM_USER_HIDEWINDOW, 0, 0);
  m_ui.Idle();
  EXPECT_EQ(InFront<CTimeSetDlg>(), nullptr);
  EXPECT_TRUE(m_spy.Take(WM_USER_TIMESET).empty());
  const SYSTEMTIME now = Clock();
  EXPECT_EQ(now.wMinute, 21);
  EXPECT_EQ(Mcu(), TimeFrame(2024, 5, 10, 10, 21, now.wSecond));
}

}  // namespace
}  // namespace settings_test
