// The touch calibration's state and arithmetic, apart from its screen: sampling a steady raw
// point from the panel's driver, checking it against the calibration stored in the registry, and
// storing and installing the new one.
//
// Sampling runs one driver poll at a time (the screen polls every 50 ms from a timer), so the
// screen keeps handling messages while a point is sampled.
#pragma once

#include <windows.h>

#define MAX_LENGTH_CALI_VALID_COUNTER 4  // samples per group, and groups per point
#define TOUCH_CALI_POINTS 5
#define TOUCH_CALI_POLL_MS 50
#define TOUCH_CALI_MOST_POLLS 200  // about 10 s of polling for one point
#define TOUCH_CALI_TEXT_CHARS 128  // five pairs of any two ints, blank-separated, and the NUL

// Samples closer than this (raw units) to the previous one stay in a group; groups likewise.
#define TOUCH_CALI_STEADY 10
// A point this close to the stored one passes the check of mode 1.
#define TOUCH_CALI_NEAR_STORED 80

struct structRawXYmemBuff {
  int RawXYmemTempCounter;  // samples in the current group
  int RawXmemTempBuff[MAX_LENGTH_CALI_VALID_COUNTER];
  int RawYmemTempBuff[MAX_LENGTH_CALI_VALID_COUNTER];
  int RawXmemBuff[MAX_LENGTH_CALI_VALID_COUNTER];  // the robust means of the accepted groups
  int RawYmemBuff[MAX_LENGTH_CALI_VALID_COUNTER];
  int RawXYmemCounter;  // accepted groups
};

// One block for the program, as there is one panel.
struct TouchCaliState {
  structRawXYmemBuff samples;
  int screenX[TOUCH_CALI_POINTS];
  int screenY[TOUCH_CALI_POINTS];
  int storedX[TOUCH_CALI_POINTS];
  int storedY[TOUCH_CALI_POINTS];
  int rawX[TOUCH_CALI_POINTS];
  int rawY[TOUCH_CALI_POINTS];
  int u1FinishedClickCount;  // points taken so far in this run (0..5)
  int pollCount;             // driver polls of the current point
  BOOL bStoredRead;          // stored holds the registry's "CalibrationData"
  WCHAR stored[TOUCH_CALI_TEXT_CHARS];
};

extern TouchCaliState g_TouchCali;

// The targets, in the order they are shown: centre, top left, bottom left, bottom right, top right.
extern const int g_anCaliScreenX[TOUCH_CALI_POINTS];
extern const int g_anCaliScreenY[TOUCH_CALI_POINTS];

// The first element i that more than one other element lies within 20 of, counted over all
// candidates so far (one shared count); else the mean, truncated. 0 for no elements.
int RobustMean(const int* values, int count);

// A new calibration run: no points taken, no stored or new raw points.
void BeginCalibrationRun(TouchCaliState& s);

// A new point: the stored calibration read when it has not been yet, the samples cleared.
void BeginCalibrationPoint(TouchCaliState& s);

enum class CaliPoll {
  Sampling,  // poll again
  Steady,    // four steady groups: the point can be taken
  GaveUp,    // no steady point within TOUCH_CALI_MOST_POLLS polls
};
// One driver sample (its flags and raw position) into the current point.
CaliPoll PollCalibrationPoint(TouchCaliState& s, DWORD flags, int x, int y);

// Takes the steady point as the raw point of target; in mode 1 it must lie near the stored one,
// when one is stored. FALSE when it is refused (the stored value is then read again next time).
BOOL TakeCalibrationPoint(TouchCaliState& s, int target, int mode);

// The raw point of target in a stored text "x,y x,y x,y x,y x,y " (x,y pairs of decimal ints,
// separated by blanks). FALSE when the text holds no such pair for target.
BOOL ParseStoredCaliPoint(const WCHAR* text, int target, int& x, int& y);

// The registry text of the five new raw points.
void FormatCalibration(const TouchCaliState& s, WCHAR (&text)[TOUCH_CALI_TEXT_CHARS]);

// Writes the new calibration to the registry and, once it is written, hands it to the driver.
BOOL SaveCalibration(TouchCaliState& s);
