/*
 * Works out how long a month is and on which weekday a date falls, both by the Gregorian leap-year
 * rule.
 */
#include <common.h>

namespace {
bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
}  // namespace

BOOL GetSelMonthDay(WORD year, WORD month, UINT& days) {
  static constexpr UINT kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) {
    days = 0;
    return FALSE;
  }
  days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return TRUE;
}

int GetWeekMonthFirstDay(WORD year, WORD month, WORD day) {
  if (month < 1 || month > 12) return -1;
  // Sakamoto's method gives 0 for Sunday; the calendar wants Monday first.
  static constexpr int kMonthOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day tells only from March on: 1
  // March 2024 sums to 2518, remainder 5, Friday, and returns 4.
  const int y = year - (month < 3 ? 1 : 0);
  const int sundayFirst = (y + y / 4 - y / 100 + y / 400 + kMonthOffset[month - 1] + day) % 7;
  return (sundayFirst + 6) % 7;
}
