// A fresh, empty device root for one test, removed afterwards.
#pragma once

#include "hu/device_path.h"

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

namespace hu::testing {

class TempDeviceRoot {
public:
  TempDeviceRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hu-device-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    hu::SetDeviceRoot(path_.string());
  }
  ~TempDeviceRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDeviceRoot(const TempDeviceRoot&) = delete;
  TempDeviceRoot& operator=(const TempDeviceRoot&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes a host file under the root (folders made as needed); returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& content) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

  std::string Read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  std::filesystem::path path_;
};

}  // namespace hu::testing
