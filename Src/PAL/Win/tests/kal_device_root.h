// File tests run against a fresh device root of their own.
#pragma once

#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class KalDeviceRoot : public ::testing::Test {
protected:
  std::filesystem::path Host(const std::string& name) const { return root_.Path() / name; }
  void WriteHostFile(const std::string& name, const std::string& content) const { root_.Write(name, content); }
  std::string ReadHostFile(const std::string& name) const { return root_.Read(name); }

  hu::testing::TempDeviceRoot root_;
};
