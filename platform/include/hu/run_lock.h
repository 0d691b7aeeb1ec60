// A part of a device that one program at a time may play (the unit on its device, the MCU on a
// device's line) is claimed with a lock that the program holds for as long as it runs: flock on a
// file, which ends with the program however it ends, so a lock left by a killed one never stands
// in another's way. The holder writes one line into the file that says who it is, for the one
// that is refused (docs/unit.md).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hu {

class RunLock {
public:
  RunLock() = default;
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Takes the lock at `path` (the file made when missing) and writes `holder` there. False when
  // another holds it: the file is left as it is.
  bool Take(const std::filesystem::path& path, const std::string& holder);

private:
  int m_fd = -1;
};

// The line of whoever holds the lock at `path` now ("" when it has not written it yet); nullopt
// when nobody holds it.
std::optional<std::string> HolderOf(const std::filesystem::path& path);

// The unit's lock on a device root, which `make run` holds: beside the root's folder, so that the
// device can be made afresh under it (the root's real path, then ".lock").
std::filesystem::path UnitLockOf(const std::filesystem::path& root);

}  // namespace hu
