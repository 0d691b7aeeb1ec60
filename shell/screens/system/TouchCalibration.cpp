#include "TouchCalibration.h"

#include <touch.h>

#include <cstdint>

TouchCaliState g_TouchCali = {};

const int g_anCaliScreenX[TOUCH_CALI_POINTS] = {400, 80, 80, 720, 720};
const int g_anCaliScreenY[TOUCH_CALI_POINTS] = {240, 48, 432, 432, 48};

namespace {

constexpr WCHAR kTouchKey[] = u"HARDWARE\\DEVICEMAP\\TOUCH";
constexpr WCHAR kCalibrationValue[] = u"CalibrationData";

// Raw values are whatever the driver delivers: their differences are taken in 64 bits.
int64_t Distance(int a, int b) {
  const int64_t d = static_cast<int64_t>(a) - b;
  return d < 0 ? -d : d;
}

bool FarApart(int x1, int y1, int x2, int y2, int64_t limit) {
  return Distance(x1, x2) > limit || Distance(y1, y2) > limit;
}

void SetScreenTables(TouchCaliState& s) {
  for (int i = 0; i < TOUCH_CALI_POINTS; ++i) {
    s.screenX[i] = g_anCaliScreenX[i];
    s.screenY[i] = g_anCaliScreenY[i];
  }
}

// A decimal int with an optional '-' at p, up to a character of stop; p moves past it.
bool ReadInt(const WCHAR*& p, WCHAR stop, int& value) {
  const bool negative = *p == u'-';
  if (negative) ++p;
  if (*p < u'0' || *p > u'9') return false;
  int64_t n = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    n = n * 10 + (*p - u'0');
    if (n > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) n = -n;
  if (n > INT32_MAX || n < INT32_MIN || (*p != stop && !(stop == u' ' && *p == 0))) return false;
  value = static_cast<int>(n);
  return true;
}

// Reads the registry's stored calibration once. A stored value that is missing, of another type or
// longer than any five pairs is no stored calibration: the points are then taken unchecked.
void ReadStoredCalibration(TouchCaliState& s) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, 0, &key) != ERROR_SUCCESS) return;
  DWORD type = 0;
  DWORD size = sizeof s.stored - sizeof(WCHAR);  // room for the terminator, whatever is stored
  if (RegQueryValueExW(key, kCalibrationValue, nullptr, &type, reinterpret_cast<BYTE*>(s.stored), &size) ==
          ERROR_SUCCESS &&
      type == REG_SZ) {
    s.stored[size / sizeof(WCHAR)] = 0;
    s.bStoredRead = TRUE;
  } else {
    s.stored[0] = 0;
  }
  RegCloseKey(key);
}

}  // namespace

int RobustMean(const int* values, int count) {
  if (!values || count <= 0) return 0;
  int agreeing = 0;  // one count over all candidates, as the driver's filter has always kept it
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j) {
      if (j == i || Distance(values[i], values[j]) >= 20) continue;
      if (++agreeing > 1) return values[i];
    }
  }
  int64_t sum = 0;
  for (int i = 0; i < count; ++i) sum += values[i];
  return static_cast<int>(sum / count);
}

void BeginCalibrationRun(TouchCaliState& s) {
  s.u1FinishedClickCount = 0;
  for (int i = 0; i < TOUCH_CALI_POINTS; ++i) s.storedX[i] = s.storedY[i] = s.rawX[i] = s.rawY[i] = 0;
}

void BeginCalibrationPoint(TouchCaliState& s) {
  if (!s.bStoredRead) ReadStoredCalibration(s);
  s.samples = {};
  s.pollCount = 1;
}

CaliPoll PollCalibrationPoint(TouchCaliState& s, DWORD flags, int x, int y) {
  structRawXYmemBuff& b = s.samples;
  if ((flags & TouchSampleValidFlag) && (flags & TouchSampleDownFlag)) {
    const int k = b.RawXYmemTempCounter;
    b.RawXmemTempBuff[k] = x;
    b.RawYmemTempBuff[k] = y;
    if (k > 0 && FarApart(x, y, b.RawXmemTempBuff[k - 1], b.RawYmemTempBuff[k - 1], TOUCH_CALI_STEADY)) {
      b.RawXYmemTempCounter = 0;  // the pen moved: the group starts again
    } else if (++b.RawXYmemTempCounter == MAX_LENGTH_CALI_VALID_COUNTER) {
      b.RawXYmemTempCounter = 0;
      const int g = b.RawXYmemCounter;
      b.RawXmemBuff[g] = RobustMean(b.RawXmemTempBuff, MAX_LENGTH_CALI_VALID_COUNTER);
      b.RawYmemBuff[g] = RobustMean(b.RawYmemTempBuff, MAX_LENGTH_CALI_VALID_COUNTER);
      if (g > 0 &&
          FarApart(b.RawXmemBuff[g], b.RawYmemBuff[g], b.RawXmemBuff[g - 1], b.RawYmemBuff[g - 1], TOUCH_CALI_STEADY)) {
        b.RawXYmemCounter = 0;  // the groups drift: the whole point starts again
      } else if (++b.RawXYmemCounter == MAX_LENGTH_CALI_VALID_COUNTER) {
        return CaliPoll::Steady;
      }
    }
  }
  if (++s.pollCount > TOUCH_CALI_MOST_POLLS) {
    s.pollCount = 0;
    return CaliPoll::GaveUp;
  }
  return CaliPoll::Sampling;
}

BOOL TakeCalibrationPoint(TouchCaliState& s, int target, int mode) {
  structRawXYmemBuff& b = s.samples;
  b.RawXYmemCounter = 0;
  const int n = s.u1FinishedClickCount;
  if (n < 0 || n >= TOUCH_CALI_POINTS || target < 0 || target >= TOUCH_CALI_POINTS) return FALSE;
  if (n == 0) SetScreenTables(s);
  s.rawX[n] = RobustMean(b.RawXmemBuff, MAX_LENGTH_CALI_VALID_COUNTER);
  s.rawY[n] = RobustMean(b.RawYmemBuff, MAX_LENGTH_CALI_VALID_COUNTER);
  int x = 0, y = 0;
  const BOOL bStored = s.bStoredRead && ParseStoredCaliPoint(s.stored, target, x, y);
  if (bStored) {
    s.storedX[target] = x;
    s.storedY[target] = y;
  }
  // Without a stored point there is nothing to hold the new one against: it is taken as it is.
  if (mode == 1 && bStored && FarApart(s.rawX[n], s.rawY[n], x, y, TOUCH_CALI_NEAR_STORED)) {
    s.storedX[target] = s.storedY[target] = 0;
    s.bStoredRead = FALSE;
    return FALSE;
  }
  ++s.u1FinishedClickCount;
  return TRUE;
}

BOOL ParseStoredCaliPoint(const WCHAR* text, int target, int& x, int& y) {
  if (!text || target < 0) return FALSE;
  const WCHAR* p = text;
  for (int pair = 0;; ++pair) {
    while (*p == u' ') ++p;
    if (*p == 0) return FALSE;
    int px = 0, py = 0;
    if (!ReadInt(p, u',', px)) return FALSE;
    ++p;  // the comma
    if (!ReadInt(p, u' ', py)) return FALSE;
    if (pair == target) {
      x = px;
      y = py;
      return TRUE;
    }
  }
}

void FormatCalibration(const TouchCaliState& s, WCHAR (&text)[TOUCH_CALI_TEXT_CHARS]) {
  wsprintfW(text, u"%d,%d %d,%d %d,%d %d,%d %d,%d ", s.rawX[0], s.rawY[0], s.rawX[1], s.rawY[1], s.rawX[2], s.rawY[2],
            s.rawX[3], s.rawY[3], s.rawX[4], s.rawY[4]);
}

BOOL SaveCalibration(TouchCaliState& s) {
  WCHAR text[TOUCH_CALI_TEXT_CHARS];
  FormatCalibration(s, text);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, 0, &key) != ERROR_SUCCESS) return FALSE;
  const LONG written = RegSetValueExW(key, kCalibrationValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                      static_cast<DWORD>((lstrlenW(text) + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  // The driver gets only a calibration that will also be there after the next start.
  if (written != ERROR_SUCCESS) return FALSE;
  SetScreenTables(s);
  TouchPanelSetCalibration(TOUCH_CALI_POINTS, s.screenX, s.screenY, s.rawX, s.rawY);
  return TRUE;
}
