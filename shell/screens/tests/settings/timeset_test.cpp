// The time-setting screen on the manual clock: every step of a field goes to the clock at once,
// the day kept within its month, the year within what the clock and four digits take, the 12-hour
// form, OK's announcement and MCU frame, and leaving without them.
#include "settings_fixture.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/settings/TimeSetDlg.h"
#include "skin/skin_doc.h"

namespace settings_test {
namespace {

Bytes Beep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }

// The same numbers as the ids in TimeButtons(), which is how TouchTime() finds the button to
// touch.
enum Command {
  kYearUp = 20001,
  kMonthUp = 20002,
  kDayUp = 20003,
  kYearDown = 20004,
  kMonthDown = 20005,
  kDayDown = 20006,
  kHourUp = 20007,
  kMinuteUp = 20008,
  kHourDown = 20009,
  kMinuteDown = 20010,
  kOk = 20011,
  k12Hour = 20013,
  k24Hour = 20014,
  kSecondUp = 3409,
  kSecondDown = 20012
};

class TimeSetTest : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // The choice of form outlives the screen, so it is put back here; otherwise a test that ends
    // in the 12-hour form would change the next one.
    g_b12Hour = 0;
    WriteTimeSkin();
    ASSERT_TRUE(BuildSkinRecord(g_pTimeSkin));
  }
  // The clock is set before the screen is made, so the screen opens on that time. Bytes sent while
  // opening are dropped, which lets a test compare the line with its own touches alone.
  void OpenAt(int year, int month, int day, int hour = 10, int minute = 20) {
    SetClock(year, month, day, hour, minute);
    m_time = Open<CTimeSetDlg>(IDD_TIMESET);
    m_ui.Run([&] { m_time->ShowWindow(SW_SHOW); });
    Mcu();
  }
  // Returns a reference into the shared list, not a copy, because Lit() works out the index from
  // the address. A name used twice gives its first entry, and an unknown name throws.
  static const TimeButton& Button(const char* name) {
    for (const TimeButton& b : TimeButtons())
      if (std::string(b.name) == name) return b;
    throw std::invalid_argument(name);
  }
  static bool Lit(const char* name) {
    const TimeButton& b = Button(name);
    // The distance from the start of the list is the index WriteTimeSkin() used for the colours.
    // "24h" is entry 11, so it is lit when the pixel 4 inside its corner has the colour Down(11).
    const int i = static_cast<int>(&b - TimeButtons().data());
    return Shows(b.rc.left + 4, b.rc.top + 4, Down(i));
  }

  CTimeSetDlg* m_time = nullptr;
};

// A date, the one button touched on it, and the date that both the clock and the digits must then
// give.
struct DateCase {
  int year, month, day;
  int command;
  int toYear, toMonth, toDay;
};

TEST_F(TimeSetTest, EachDateStepGoesToTheClockWithTheDayKeptWithinItsMonth) {
  // A step never carries into the next field: December up gives January of the same year, and the
  // last day up gives the first of the same month. A day too large for the new month is cut to its
  // last one, as 31 March down gives 29 February in 2024 and the 28th in 2023. 1900 and 2100 are
  // no leap years while 2000 is one, so the century rule is covered as well.
  const DateCase cases[] = {
      {2024, 2, 29, kYearUp, 2025, 2, 28},
      {2024, 3, 31, kMonthDown, 2024, 2, 29},
      {2023, 3, 31, kMonthDown, 2023, 2, 28},
      {2024, 8, 31, kMonthUp, 2024, 9, 30},
      {2024, 12, 15, kMonthUp, 2024, 1, 15},
      {2024, 1, 15, kMonthDown, 2024, 12, 15},
      {2023, 2, 28, kDayUp, 2023, 2, 1},
      {2024, 4, 1, kDayDown, 2024, 4, 30},
      {2000, 2, 28, kDayUp, 2000, 2, 29},
      {1900, 2, 28, kDayUp, 1900, 2, 1},
      {2100, 2, 28, kDayUp, 2100, 2, 1},
      {2024, 2, 29, kYearDown, 2023, 2, 28},
      // Four digits and the clock's first year are the ends of the year.
      {9999, 6, 1, kYearUp, 9999, 6, 1},
      {1601, 6, 1, kYearDown, 1601, 6, 1},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) + " " +
                 std::to_string(c.command));
    OpenAt(c.year, c.month, c.day);
    TouchTime(c.command);
    const SYSTEMTIME now = Clock();
    EXPECT_EQ(now.wYear, c.toYear);
    EXPECT_EQ(now.wMonth, c.toMonth);
    EXPECT_EQ(now.wDay, c.toDay);
    EXPECT_EQ(now.wHour, 10) << "only the date fields change";
    EXPECT_EQ(FieldShown(kYear), c.toYear);
    EXPECT_EQ(FieldShown(kMonth), c.toMonth);
    EXPECT_EQ(FieldShown(kDay), c.toDay);
    // A single beep and nothing after it: a step sets the device clock but sends no time frame to
    // the MCU.
    EXPECT_EQ(Mcu(), Beep()) << "the clock alone is set";
    Close();
  }
}

TEST_F(TimeSetTest, HoursMinutesAndSecondsWrapAround) {
  struct Case {
    int hour, minute, command;
    int toHour, toMinute;
  };
  // Minutes do not carry into the hour: 10:59 up gives 10:00, not 11:00. Nor does the hour carry
  // into the day when 23 goes to 0.
  const Case cases[] = {
      {23, 20, kHourUp, 0, 20}, {0, 20, kHourDown, 23, 20}, {10, 59, kMinuteUp, 10, 0}, {10, 0, kMinuteDown, 10, 59}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    OpenAt(2024, 5, 10, c.hour, c.minute);
    TouchTime(c.command);
    EXPECT_EQ(Clock().wHour, c.toHour);
    EXPECT_EQ(Clock().wMinute, c.toMinute);
    EXPECT_EQ(Clock().wDay, 10) << "the day stays";
    EXPECT_EQ(FieldShown(kHour), c.toHour);
    EXPECT_EQ(FieldShown(kMinute), c.toMinute);
    Close();
  }
  OpenAt(2024, 5, 10);
  // -1 means that no digit colour was found in the field. The first touch of a seconds arrow draws
  // it.
  EXPECT_EQ(FieldShown(kSecond), -1) << "the seconds are not drawn on the first paint";
  TouchTime(kSecondDown);
  // SetClock() leaves the seconds at 0, so one step down wraps to 59 and the step up after it
  // returns to 0.
  EXPECT_EQ(FieldShown(kSecond), 59);
  EXPECT_EQ(Clock().wSecond, 59);
  TouchTime(kSecondUp);
  EXPECT_EQ(Clock().wSecond, 0);
}

TEST_F(TimeSetTest, TheTwelveHourFormShowsTheHourOfItsHalfDayAndLightsAmOrPm) {
  struct Case {
    int hour, shown;
    bool pm;
  };
  // Noon shows 12 with pm lit, 13 shows 1, and midnight shows 0 with am, not 12.
  for (const Case& c : {Case{12, 12, true}, Case{0, 0, false}, Case{13, 1, true}, Case{11, 11, false}}) {
    SCOPED_TRACE(c.hour);
    OpenAt(2024, 5, 10, c.hour, 30);
    EXPECT_TRUE(Lit("24h"));
    EXPECT_FALSE(Lit("am") || Lit("pm")) << "neither in the 24-hour form";
    TouchTime(k12Hour);
    EXPECT_EQ(FieldShown(kHour), c.shown) << "redrawn at once";
    EXPECT_TRUE(Lit("12h"));
    EXPECT_FALSE(Lit("24h"));
    EXPECT_EQ(Lit("pm"), c.pm);
    EXPECT_EQ(Lit("am"), !c.pm);
    // Going back to the 24-hour form checks the redraw and also prepares the next case, which
    // expects to open with "24h" lit.
    TouchTime(k24Hour);
    EXPECT_EQ(FieldShown(kHour), c.hour);
    Close();
  }
}

TEST_F(TimeSetTest, TheTwelveHourChoiceOutlivesTheScreen) {
  OpenAt(2024, 5, 10, 15, 0);
  TouchTime(k12Hour);
  Close();
  OpenAt(2024, 5, 10, 15, 0);
  EXPECT_TRUE(Lit("12h"));
  // The second screen opens at 15:00 and shows 15 - 12 = 3 without any touch.
  EXPECT_EQ(FieldShown(kHour), 3);
}

TEST_F(TimeSetTest, OkAnnouncesTheNewTimeThenSendsItToTheMcu) {
  OpenAt(2024, 2, 29, 23, 59);
  // Neither step carries, so 29 February 23:59 becomes 1 February 00:59, the date and time the
  // frame must hold.
  TouchTime(kDayUp);
  TouchTime(kHourUp);
  // Drops the beeps of the two steps and the notes so far, so that what follows comes from OK
  // alone.
  Mcu();
  m_spy.Take();
  std::vector<size_t> frameBytesWhenAnnounced;
  // Empties the line at the moment of the announcement and keeps the number of bytes found. If the
  // time frame had gone out first, the count would be larger than one beep.
  m_spy.m_onNote = [&](const Note& note) {
    if (note.message == WM_USER_TIMESET) frameBytesWhenAnnounced.push_back(m_line.Drain().size());
  };
  TouchTime(kOk);
  m_spy.m_onNote = nullptr;
  EXPECT_EQ(m_spy.Take(WM_USER_TIMESET).size(), 1u);
  EXPECT_EQ(frameBytesWhenAnnounced, std::vector<size_t>{Beep().size()}) << "announced before the frame";
  const SYSTEMTIME now = Clock();
  // The beep was already taken by the callback, so only the frame is left. The year goes high byte
  // first: 0x07E8 is 2024. The seconds are read from the clock because the test does not choose
  // them.
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_TIME, {0x07, 0xE8, 2, 1, 0, 59, static_cast<BYTE>(now.wSecond)}));
  EXPECT_FALSE(m_time->IsWindowVisible()) << "closed";
}

TEST_F(TimeSetTest, LeavingKeepsTheClockAsSetWithoutAnnouncementOrFrame) {
  for (UINT message : {WM_USER_HIDEWINDOW, WM_USER_CLOSEPOPUP}) {
    SCOPED_TRACE(message);
    OpenAt(2024, 5, 10, 10, 20);
    TouchTime(kMinuteUp);
    Mcu();
    m_spy.Take();
    Send(message);
    EXPECT_FALSE(m_time->IsWindowVisible());
    EXPECT_TRUE(Mcu().empty());
    EXPECT_TRUE(m_spy.Take(WM_USER_TIMESET).empty());
    // The step from 20 to 21 had already reached the clock, so leaving has nothing to undo or to
    // store.
    EXPECT_EQ(Clock().wMinute, 21);
    Close();
  }
}

TEST_F(TimeSetTest, AButtonActsOnThePressAndNotWhileReversing) {
  OpenAt(2024, 5, 10);
  const POINT yearUp = Centre(TimeButtons()[0].rc);
  // While this flag is set a touch changes nothing and does not even beep. It is a global, so it
  // is cleared again before the rest of the test.
  g_bBacksight = TRUE;
  Tap(yearUp.x, yearUp.y);
  EXPECT_EQ(Clock().wYear, 2024);
  EXPECT_TRUE(Mcu().empty());
  g_bBacksight = FALSE;
  Press(yearUp.x, yearUp.y);
  // Checked between press and release: the step belongs to the press, and the release must not add
  // a second one.
  EXPECT_EQ(Clock().wYear, 2025) << "before the finger leaves";
  Release(yearUp.x, yearUp.y);
  EXPECT_EQ(Clock().wYear, 2025);
  EXPECT_EQ(Mcu(), Beep());
  // The am and pm marks are no buttons.
  const POINT am = Centre(Button("am").rc);
  Tap(am.x, am.y);
  EXPECT_TRUE(Mcu().empty());
}

}  // namespace
}  // namespace settings_test
