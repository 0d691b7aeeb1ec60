// Where the unit runs: the build whose programs and image it runs, and the places of its device,
// desktop and logs, from the environment as `make run` gives it (README, docs/unit.md).
#pragma once

#include "refusal.h"

#include <filesystem>
#include <string>
#include <variant>

namespace supervisor {

struct UnitPlaces {
  std::filesystem::path build;    // its programs in bin/, the image as built in device/
  std::filesystem::path run;      // HU_RUN: the unit's own device, desktop and logs (BUILD/run)
  std::filesystem::path root;     // HU_ROOT: the device the unit runs on (RUN/device)
  std::filesystem::path desktop;  // HU_DESKTOP (RUN/desktop)
  std::filesystem::path log;      // HU_LOG (RUN/log)
  std::filesystem::path mcuLog;   // HU_MCU_LOG, empty when not asked for
  bool ownDevice = true;          // the unit's own copy of the image, not a HU_ROOT given

  std::filesystem::path Bin() const { return build / "bin"; }
  std::filesystem::path Image() const { return build / "device"; }
};

// The places of the unit of `build` (empty: the build this program lies in), every one whole;
// the environment is set to them for the programs. Refused: a folder that is not a build, --fresh
// with a device of another's, a HU_ROOT that is no device, a device that is the image as built.
std::variant<UnitPlaces, Refusal> FindPlaces(const std::string& build, bool fresh);

}  // namespace supervisor
