/*
 * Keeps a queue of touch samples and one set of calibration points as text files of the device
 * image, with one line of integers for each record. Samples join at the end of their file and
 * leave from the front, while a new calibration replaces the old one whole. Each change goes
 * through a FileRewrite and is made only when its lock is held. An empty host path means there is
 * no file, and the functions then return their empty or failed result. The two driver calls at the
 * end sit on top of these functions.
 */
#include "hu/touch_panel.h"

#include <touch.h>
#include "hu/device_path.h"
#include "hu/file_rewrite.h"
#include "text_file.h"

#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>

namespace hu::device {
namespace {

constexpr INT kMostCalibrationPoints = 16;

// The parent directory is made here because nothing else in the path to a first write does it. Its
// error is dropped, and an empty path is handed on for the caller to test.
std::string PanelFile(const char16_t* name) {
  const std::string path = HostPath(name);
  if (!path.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  }
  return path;
}
std::string SampleFile() { return PanelFile(u"dev\\TOUCH"); }
std::string CalibrationFile() { return PanelFile(u"dev\\TOUCH.calibration"); }

// Reads whitespace-separated integers from a line; false unless exactly out.size() of them
// are there, each within its type.
template <class Int, size_t N>
bool ReadNumbers(std::string_view line, Int (&out)[N]) {
  // from_chars skips no blanks and reports a number too large for Int as an error, so blanks are
  // stepped over by hand. The last check refuses extra text: "1 2 3 4" read into three integers
  // fails.
  const char* at = line.data();
  const char* end = line.data() + line.size();
  for (Int& value : out) {
    while (at != end && (*at == ' ' || *at == '\t')) ++at;
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || next == at) return false;
    at = next;
  }
  while (at != end && (*at == ' ' || *at == '\t')) ++at;
  return at == end;
}

// The numbers are read as long long, because the flags use the full unsigned 32-bit range, and are
// checked before they are narrowed. "4294967295 10 20" is a sample, "4294967296 10 20" is not.
std::optional<TouchSample> ParseSample(std::string_view line) {
  long long n[3];
  if (!ReadNumbers(line, n) || n[0] < 0 || n[0] > 0xFFFFFFFFLL) return std::nullopt;
  for (int i = 1; i < 3; ++i)
    if (n[i] < INT32_MIN || n[i] > INT32_MAX) return std::nullopt;
  return TouchSample{static_cast<DWORD>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2])};
}

std::vector<TouchSample> ParseSamples(std::string_view text) {
  std::vector<TouchSample> samples;
  ForEachLine(text, [&](std::string_view line) {
    // A line that is no sample is passed over, and those after it still count.
    if (auto sample = ParseSample(line)) samples.push_back(*sample);
    return false;
  });
  return samples;
}

std::string SampleLine(const TouchSample& s) {
  return std::to_string(s.flags) + " " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n";
}

}  // namespace

bool QueueTouchSamples(std::span<const TouchSample> samples) {
  const std::string file = SampleFile();
  if (file.empty()) return false;
  FileRewrite rewrite(file);
  std::string text;
  if (!rewrite.Locked()) return false;
  rewrite.Read(text);
  // Without this, a last line lacking its newline would run together with the first new sample.
  if (!text.empty() && text.back() != '\n') text += '\n';
  for (const TouchSample& sample : samples) text += SampleLine(sample);
  return rewrite.Replace(text);
}

std::vector<TouchSample> QueuedTouchSamples() {
  const std::string file = SampleFile();
  if (file.empty()) return {};
  FileRewrite rewrite(file);
  std::string text;
  rewrite.Read(text);
  return ParseSamples(text);
}

void ClearTouchSamples() {
  const std::string file = SampleFile();
  if (file.empty()) return;
  FileRewrite rewrite(file);
  if (rewrite.Locked()) rewrite.Replace("");
}

std::optional<TouchSample> TakeTouchSample() {
  const std::string file = SampleFile();
  if (file.empty()) return std::nullopt;
  FileRewrite rewrite(file);
  std::string text;
  // Reading and removing happen under one lock, so without it nothing is taken.
  if (!rewrite.Locked() || !rewrite.Read(text) || text.empty()) return std::nullopt;
  const size_t end = text.find('\n');
  std::string_view first = std::string_view(text).substr(0, end);
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  const auto sample = ParseSample(first);
  // The first line goes even when it did not parse, so a bad line costs one call and cannot block
  // the queue. From "1 10 20\n0 10 20\n" the call returns {1, 10, 20} and leaves "0 10 20\n".
  rewrite.Replace(end == std::string::npos ? std::string_view() : std::string_view(text).substr(end + 1));
  return sample;
}

std::optional<std::vector<TouchCalibrationPoint>> InstalledTouchCalibration() {
  const std::string file = CalibrationFile();
  if (file.empty()) return std::nullopt;
  FileRewrite rewrite(file);
  std::string text;
  if (!rewrite.Read(text)) return std::nullopt;
  std::vector<TouchCalibrationPoint> points;
  bool whole = true;
  ForEachLine(text, [&](std::string_view line) {
    int n[4];
    if (line.empty()) return false;
    if (!ReadNumbers(line, n)) {
      whole = false;
      return true;
    }
    points.push_back({n[0], n[1], n[2], n[3]});
    return false;
  });
  // All or nothing: one bad line discards the points already read, and a file without points
  // counts as no calibration.
  if (!whole || points.empty()) return std::nullopt;
  return points;
}

bool InstallTouchCalibration(std::span<const TouchCalibrationPoint> points) {
  const std::string file = CalibrationFile();
  if (file.empty()) return false;
  std::string text;
  for (const TouchCalibrationPoint& p : points) {
    text += std::to_string(p.screenX) + " " + std::to_string(p.screenY) + " " + std::to_string(p.rawX) + " " +
            std::to_string(p.rawY) + "\n";
  }
  FileRewrite rewrite(file);
  return rewrite.Locked() && rewrite.Replace(text);
}

}  // namespace hu::device

BOOL TouchPanelReadCalibrationDrvierPoint(DWORD* flags, INT* x, INT* y) {
  // An empty queue reads as flags 0 at (0, 0), and the call still returns TRUE. Each output
  // pointer may be null.
  const auto sample = hu::device::TakeTouchSample().value_or(hu::device::TouchSample{0, 0, 0});
  if (flags) *flags = sample.flags;
  if (x) *x = sample.x;
  if (y) *y = sample.y;
  return TRUE;
}

BOOL TouchPanelSetCalibration(INT count, const INT* screenX, const INT* screenY, const INT* rawX, const INT* rawY) {
  // The arrays are indexed up to count below, so the count and all four pointers are checked
  // first.
  if (count < 1 || count > hu::device::kMostCalibrationPoints || !screenX || !screenY || !rawX || !rawY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<hu::device::TouchCalibrationPoint> points;
  for (INT i = 0; i < count; ++i) points.push_back({screenX[i], screenY[i], rawX[i], rawY[i]});
  if (!hu::device::InstallTouchCalibration(points)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}
