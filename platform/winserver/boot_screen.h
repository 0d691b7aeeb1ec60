// The board's loader on the panel: from power on it shows the boot picture that the block device
// DSK9: holds (the device's dev/DSK9, which the boot-logo screen writes; docs/devices.md) until a
// program draws its first frame, and at least a second, as the loader keeps it up while the
// system starts. A device that holds no picture shows nothing of it.
#pragma once

#include "hu/surface.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace winserver {

// The picture on the disk: 800 x 480 pixels RGB 5-6-5, rows from the top, as the shell composes
// it, or after the store's 8-byte header, as the default picture is written whole. Anything else
// (no file, another size, not a regular file) is none.
std::optional<hu::Surface> ReadBootPicture(const std::filesystem::path& disk);

// When the loader gives the panel to the programs; the screen shows the picture meanwhile.
class BootScreen {
public:
  // The unit powers on: the picture the disk holds now, which the panel shows from now on (none:
  // the disk holds none, and the panel is the programs' at once).
  std::optional<hu::Surface> PowerOn(const std::filesystem::path& disk, int64_t nowMs);
  void PowerOff() { m_shown = false; }
  // A program drew a frame.
  void Drew() { m_drawn = m_shown; }
  // When the picture goes, once a program has drawn; -1 while nothing is due.
  int64_t DueMs() const { return m_shown && m_drawn ? m_sinceMs + kShownAtLeastMs : -1; }
  // Whether the picture goes now, being due.
  bool TakeAwayIfDue(int64_t nowMs);

  static constexpr int64_t kShownAtLeastMs = 1000;

private:
  bool m_shown = false;
  int64_t m_sinceMs = 0;
  bool m_drawn = false;
};

}  // namespace winserver
