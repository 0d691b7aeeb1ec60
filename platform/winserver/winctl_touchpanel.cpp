// winctl touchpanel: scripts the touch panel's raw samples and reads back the calibration the
// device installed (the panel stand-in's files, hu/touch_panel.h). It works on the device root
// alone, so no window server is needed.
#include "winctl_touchpanel.h"

#include <touch.h>
#include "hu/touch_panel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What one calibration point takes: four steady groups of four samples.
constexpr long kSamplesPerPoint = 16;
constexpr long kMostSamples = 100000;
// The panel's converter gives twelve bits an axis.
constexpr long kRawMost = 4095;

int Usage() {
  std::fprintf(
      stderr,
      "usage: winctl touchpanel push X Y [COUNT [FLAGS]] | clear | queued | calibration\n"
      "  push         queue COUNT raw samples at (X, Y), each 0..%ld (default %ld, a calibration point's worth)\n"
      "               with FLAGS (default 3: valid, pen down)\n"
      "  clear        drop every queued sample\n"
      "  queued       how many samples wait\n"
      "  calibration  the calibration last installed, one point a line: SCREENX SCREENY RAWX RAWY\n",
      kRawMost, kSamplesPerPoint);
  return 2;
}

bool Number(const char* text, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 0);
  return end != text && *end == 0;
}

// HU_ROOT, or the running unit's device (build/run/device) of the tree that holds this program, as
// `make run` uses it.
void UseDefaultDeviceRoot() {
  std::error_code error;
  const auto exe = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return;
  setenv("HU_ROOT", (exe.parent_path().parent_path() / "run" / "device").c_str(), 0);
}

int Push(int argc, char** argv) {
  long x, y, count = kSamplesPerPoint, flags = TouchSampleValidFlag | TouchSampleDownFlag;
  if (argc < 2 || argc > 4 || !Number(argv[0], x) || !Number(argv[1], y)) return Usage();
  if (x < 0 || x > kRawMost || y < 0 || y > kRawMost) {
    std::fprintf(stderr, "winctl: touchpanel push: a raw point off the panel (0..%ld on each axis)\n", kRawMost);
    return 2;
  }
  if (argc >= 3 && (!Number(argv[2], count) || count < 1 || count > kMostSamples)) return Usage();
  if (argc == 4 && (!Number(argv[3], flags) || flags < 0 || flags > 3)) return Usage();
  const std::vector<hu::device::TouchSample> samples(
      static_cast<size_t>(count), {static_cast<DWORD>(flags), static_cast<int>(x), static_cast<int>(y)});
  if (hu::device::QueueTouchSamples(samples)) return 0;
  std::fprintf(stderr, "winctl: cannot queue samples under %s\n", std::getenv("HU_ROOT"));
  return 1;
}

int PrintCalibration() {
  const auto points = hu::device::InstalledTouchCalibration();
  if (!points) {
    std::fprintf(stderr, "winctl: no calibration installed\n");
    return 1;
  }
  for (const auto& p : *points) std::printf("%d %d %d %d\n", p.screenX, p.screenY, p.rawX, p.rawY);
  return 0;
}

}  // namespace

int TouchPanelVerb(int argc, char** argv) {
  if (argc < 1) return Usage();
  UseDefaultDeviceRoot();
  const std::string verb = argv[0];
  if (verb == "push") return Push(argc - 1, argv + 1);
  if (verb == "clear" && argc == 1) {
    hu::device::ClearTouchSamples();
    return 0;
  }
  if (verb == "queued" && argc == 1) {
    std::printf("%zu\n", hu::device::QueuedTouchSamples().size());
    return 0;
  }
  if (verb == "calibration" && argc == 1) return PrintCalibration();
  return Usage();
}
