// The unit's lock on its device (docs/unit.md): DEVICE.lock beside the device, taken (flock)
// before anything of the device is touched and held for as long as the unit runs, by the
// supervisor and, as they inherit it, by every program of the unit, so that a run killed outright
// holds it until its last program has ended. Its one line says who holds it, for a run refused.
#pragma once

#include "refusal.h"

#include <filesystem>
#include <optional>

namespace supervisor {

class UnitLock {
public:
  UnitLock() = default;
  ~UnitLock();
  UnitLock(const UnitLock&) = delete;
  UnitLock& operator=(const UnitLock&) = delete;

  // Takes the lock of the device at `root` for the run of `build`: at once, or, when only the
  // programs of a run that has ended still hold it, once they have ended (at most 30 s).
  std::optional<Refusal> Take(const std::filesystem::path& root, const std::filesystem::path& build);

private:
  int m_fd = -1;
};

}  // namespace supervisor
