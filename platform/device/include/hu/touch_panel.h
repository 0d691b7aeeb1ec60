// The touch panel stand-in's two files in the device root, for tests and tools:
//   dev/TOUCH              the queued raw samples, one a line "FLAGS X Y" (decimal), oldest first;
//                          the driver takes the first line at each read
//   dev/TOUCH.calibration  the calibration last installed, one point a line
//                          "SCREENX SCREENY RAWX RAWY"
// Both are plain text, so a person can queue samples or read the calibration by hand as well.
#pragma once

#include "win/types.h"

#include <optional>
#include <span>
#include <vector>

namespace hu::device {

struct TouchSample {
  DWORD flags;
  int x;
  int y;
  bool operator==(const TouchSample&) const = default;
};

struct TouchCalibrationPoint {
  int screenX;
  int screenY;
  int rawX;
  int rawY;
  bool operator==(const TouchCalibrationPoint&) const = default;
};

// Appends samples after those still queued; false when the device root cannot take them.
bool QueueTouchSamples(std::span<const TouchSample> samples);
// The samples not read yet, oldest first.
std::vector<TouchSample> QueuedTouchSamples();
// Drops every queued sample.
void ClearTouchSamples();
// The next queued sample, taken off the queue; nothing when none is queued. A line that does not
// read as a sample is dropped and reads as no sample.
std::optional<TouchSample> TakeTouchSample();

// The calibration last installed; nothing when none was, or the file no longer reads as one.
std::optional<std::vector<TouchCalibrationPoint>> InstalledTouchCalibration();
// Keeps points as the installed calibration; false when the device root cannot take it.
bool InstallTouchCalibration(std::span<const TouchCalibrationPoint> points);

}  // namespace hu::device
