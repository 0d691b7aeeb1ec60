// The date and time fields of the time-setting and calendar screens: the months' lengths, the
// years the clock and the screens' four digits take, and where the calendar puts its days.
#pragma once

#include <windows.h>

inline constexpr int kFirstClockYear = 1601;  // the clock takes no earlier date
inline constexpr int kLastFieldYear = 9999;   // the fields show four digits

// The number of days of month 1..12 of year (the drawing library's calendar).
int MonthDays(int year, int month);
// The day kept within the month: a day past its end becomes its last day.
int ClampDay(int year, int month, int day);

// The calendar's 7 columns (Sunday first) by 6 rows: the day of the month in that cell for a month
// whose first day falls on firstWeekday (0 Monday .. 6 Sunday); outside 1..MonthDays the cell is
// empty.
int CalendarCellDay(int firstWeekday, int column, int row);
