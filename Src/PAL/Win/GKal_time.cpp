/*
 * Copies calendar times between the system's record and GTime field by field, leaving out the
 * milliseconds.
 */
#include "GKal_time.h"

void kal::ToGTime(const SYSTEMTIME& st, GTime& out) {
  out.u2Year = st.wYear;
  out.u2Month = st.wMonth;
  out.u2DayOfWeek = st.wDayOfWeek;
  out.u2Day = st.wDay;
  out.u2Hour = st.wHour;
  out.u2Minute = st.wMinute;
  out.u2Second = st.wSecond;
}

void GGetSysTime(GTime* time) {
  SYSTEMTIME st;
  GetSystemTime(&st);
  kal::ToGTime(st, *time);
}

void GGetLocalTime(GTime* time) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  kal::ToGTime(st, *time);
}

int32_t GSetSysTime(const GTime* time) {
  // Zeroed because the milliseconds and the day of the week are not filled in below.
  SYSTEMTIME st{};
  st.wYear = time->u2Year;
  st.wMonth = time->u2Month;
  st.wDay = time->u2Day;
  st.wHour = time->u2Hour;
  st.wMinute = time->u2Minute;
  st.wSecond = time->u2Second;
  return SetSystemTime(&st) ? 1 : 0;
}

// Milliseconds since the system started, wrapping to 0 after about 49.7 days.
uint32_t GGetSysClock() { return GetTickCount(); }

void GSleep(uint32_t ms) { Sleep(ms); }
