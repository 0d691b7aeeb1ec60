// Checks a skin record against a device image: every image it names, and every image of its
// buttons, must be a file of the image.
#pragma once

#include "hu/device_path.h"
#include "skin/skin_record.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hu::testing {

inline bool DeviceFileExists(const char* devicePath) {
  const std::string host = hu::HostPath(devicePath);
  return !host.empty() && std::filesystem::is_regular_file(host);
}

// Visits a record's fields: every image must be named and exist, and so must every image of
// its buttons that is named.
struct ImageChecker {
  std::vector<std::string> faults;
  int images = 0;

  void Image(const char* name, const SkinPath& path) {
    ++images;
    if (!path[0])
      faults.push_back(std::string(name) + ": empty");
    else if (!DeviceFileExists(path))
      faults.push_back(std::string(name) + ": " + path + " missing");
  }
  template <size_t N>
  void ImageRun(const char* stem, int first, SkinPath (&paths)[N]) {
    for (size_t i = 0; i < N; ++i) Image((stem + std::to_string(first + i)).c_str(), paths[i]);
  }
  void Position(const char*, const SkinPos&) {}
  void Buttons(CPtrArray& list) { Buttons("buttons", list); }
  void Buttons(const char* group, CPtrArray& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      const SkinButton* b = SkinButtonAt(list, i);
      for (const char* path : {b->szUpBmpPath, b->szDnBmpPath, b->szSelBmpPath}) {
        if (path[0] && !DeviceFileExists(path)) {
          faults.push_back(std::string(group) + "/" + b->szName + ": " + path + " missing");
        }
      }
    }
  }
};

}  // namespace hu::testing
