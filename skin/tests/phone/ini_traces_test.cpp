// The phone program's copy of the INI library: the same reads and writes, no trace of string saves.
#include <gtest/gtest.h>

#include <filesystem>

#include "hu/trace.h"
#include "ini_file.h"
#include "temp_device_root.h"

namespace {

TEST(PhoneIniFile, OnlyIntegerSavesTrace) {
  hu::testing::TempDeviceRoot root;
  std::filesystem::create_directories(root.Path() / "config");
  hu::trace::StartCapture();
  SaveIniString("BT", "Name", "Car", "config\\BlueTooth.ini");
  SaveIniInt("BT", "AutoConnect", 1, "config\\BlueTooth.ini");
  const std::vector<std::u16string> expected = {u"----------------------------------------- SaveInidata = 1\r\n"};
  EXPECT_EQ(hu::trace::TakeCaptured(), expected);
  hu::trace::StopCapture();
  EXPECT_EQ(root.Read("config/BlueTooth.ini"), "[BT]\nAutoConnect=1\nName=Car\n");
}

}  // namespace
