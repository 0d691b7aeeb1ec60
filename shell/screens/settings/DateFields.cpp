#include "DateFields.h"

#include <common.h>

#include <algorithm>

int MonthDays(int year, int month) {
  UINT days = 0;
  GetSelMonthDay(static_cast<WORD>(year), static_cast<WORD>(month), days);
  return static_cast<int>(days);
}

int ClampDay(int year, int month, int day) { return std::clamp(day, 1, std::max(MonthDays(year, month), 1)); }

// Sunday's first days fill row 0 from column 0; any other weekday v starts in column v + 1.
int CalendarCellDay(int firstWeekday, int column, int row) {
  return firstWeekday == 6 ? 7 * row + column + 1 : 7 * row - firstWeekday + column;
}
