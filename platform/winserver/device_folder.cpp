/*
 * Prefers a non-empty HU_ROOT, else climbs two folders from the executable: /b/bin/winserver gives
 * /b/run/device/dev.
 */
#include "device_folder.h"

#include <cstdlib>

namespace winserver {

std::filesystem::path DeviceDevFolder() {
  if (const char* root = std::getenv("HU_ROOT"); root && *root) return std::filesystem::path(root) / "dev";
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  return exe.parent_path().parent_path() / "run" / "device" / "dev";
}

}  // namespace winserver
