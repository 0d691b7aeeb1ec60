/*
 * Implements the Windows time calls on top of hu::clock. Milliseconds since 1601 in an int64_t are
 * the common form: SYSTEMTIME and FILETIME are converted to and from it, and the calendar
 * arithmetic sits in DaysFromCivil and its inverse CivilFromDays. Local time is read from
 * LocalWallMs, and system time is that less the host's zone. Setting the time leaves the host's
 * clock alone and stores the difference as the device offset.
 */
#include "hu/clock.h"
#include "win/errors.h"
#include "win/time.h"

#include <ctime>

namespace {

constexpr int64_t kMsPerDay = 86400000LL;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDays1601To1970 = 134774;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls at the end of the year; January and
  // February belong to the year before.
  y -= m <= 2;
  // An era is 400 years or 146097 days, after which the calendar repeats. The - 399 makes the
  // division round down for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from 1 March. For 1970-01-01 the year is 1969 and the month index 10,
  // so doy is 1532 / 5 = 306; with era 4 and yoe 369, doe is 135080, and 4 * 146097 + 135080 -
  // 719468 = 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days before the division by 365. On an era's last day,
  // 146096 - 100 + 4 - 1 = 145999 gives year 399, where a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // Month index 0 to 9 is March to December, 10 and 11 are January and February; the next line
  // moves those two into the following calendar year.
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

// wDayOfWeek is not checked; the conversions work it out from the date.
bool ValidSystemTime(const SYSTEMTIME& st) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12) return false;
  if (st.wDay < 1 || st.wDay > kDays[st.wMonth - 1]) return false;
  if (st.wMonth == 2 && st.wDay == 29) {
    bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
    if (!leap) return false;
  }
  return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// Milliseconds since 1601 of a SYSTEMTIME, or -1 when it is not a real date.
int64_t MsFromSystemTime(const SYSTEMTIME& st) {
  if (!ValidSystemTime(st)) return -1;
  int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDays1601To1970;
  return days * kMsPerDay + ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * 1000LL + st.wMilliseconds;
}

// ms must not be negative: / and % round toward zero, so the remainder and the time fields taken
// from it would be negative too.
void SystemTimeFromMs(int64_t ms, SYSTEMTIME& st) {
  int64_t days = ms / kMsPerDay;
  int64_t rest = ms % kMsPerDay;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days - kDays1601To1970, y, m, d);
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  // Sunday is 0, so day 0 gives (0 + 1) % 7 = 1, Monday.
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<WORD>(rest / 3600000);
  st.wMinute = static_cast<WORD>(rest / 60000 % 60);
  st.wSecond = static_cast<WORD>(rest / 1000 % 60);
  st.wMilliseconds = static_cast<WORD>(rest % 1000);
}

// The device keeps no time zone of its own: system time is local time less the host's zone.
int64_t HostZoneMs() {
  // The manual clock's wall time has no zone added, so none may be taken off; local and system
  // time are then equal.
  if (hu::clock::IsManual()) return 0;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

int64_t MsFromFileTime(const FILETIME& ft) {
  uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // A FILETIME counts steps of 100 ns, 10000 to the millisecond; the fraction below a millisecond
  // is dropped.
  return static_cast<int64_t>(ticks / 10000);
}

void FileTimeFromMs(int64_t ms, FILETIME& ft) {
  uint64_t ticks = static_cast<uint64_t>(ms) * 10000;
  ft.dwLowDateTime = static_cast<DWORD>(ticks);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

}  // namespace

// Keeps the low 32 bits, so the count wraps to 0 about every 49.7 days. Unsigned subtraction of
// two counts still gives the right interval across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(hu::clock::NowMs()); }

void Sleep(DWORD ms) { hu::clock::SleepMs(ms); }

void GetLocalTime(LPSYSTEMTIME st) { SystemTimeFromMs(hu::clock::LocalWallMs(), *st); }

BOOL SetLocalTime(const SYSTEMTIME* st) {
  int64_t wanted = st ? MsFromSystemTime(*st) : -1;
  if (wanted < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The current offset is taken out first, so repeated calls do not add up. With the host at 10:00
  // and an old offset of one hour, setting 12:30 stores 9000000 ms, two and a half hours from the
  // host.
  int64_t hostLocal = hu::clock::LocalWallMs() - hu::clock::DeviceOffsetMs();
  hu::clock::SetDeviceOffsetMs(wanted - hostLocal);
  return TRUE;
}

void GetSystemTime(LPSYSTEMTIME st) { SystemTimeFromMs(hu::clock::LocalWallMs() - HostZoneMs(), *st); }

BOOL SetSystemTime(const SYSTEMTIME* st) {
  int64_t wanted = st ? MsFromSystemTime(*st) : -1;
  if (wanted < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The time is moved to local time and set through SetLocalTime, which checks it again, so a
  // result outside the valid years fails there.
  SYSTEMTIME local;
  SystemTimeFromMs(wanted + HostZoneMs(), local);
  return SetLocalTime(&local);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  int64_t ms = st ? MsFromSystemTime(*st) : -1;
  if (ms < 0 || !ft) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FileTimeFromMs(ms, *ft);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  // Counts with the top bit set do not fit a signed 64-bit value and are refused.
  if (!ft || !st || ft->dwHighDateTime & 0x80000000u) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SystemTimeFromMs(MsFromFileTime(*ft), *st);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) return FALSE;
  // The zone is the one in force on the host now, not at the date in ft. Going through
  // milliseconds also drops any finer fraction.
  FileTimeFromMs(MsFromFileTime(*ft) + HostZoneMs(), *local);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!ft || !local) return FALSE;
  FileTimeFromMs(MsFromFileTime(*local) - HostZoneMs(), *ft);
  return TRUE;
}
