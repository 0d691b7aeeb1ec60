// What the phone program reads as it starts: the two settings it shares with the shell, and the
// 64-bit values its INI helpers keep.
#include "bt/include/BtFiles.h"
#include "hu/trace.h"
#include "libs/ini/program_settings.h"
#include "phone/app/KestromApp.h"
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(KestromStartSettings, WallpaperAndLanguageComeFromConfigIni) {
  hu::testing::TempDeviceRoot root;
  CKestromApp app;
  // No config.ini exists yet, so both loads fall back to their defaults.
  app.LoadBackgroundIndex();
  app.LoadLanguage();
  EXPECT_EQ(g_nWallpaper, 0);
  EXPECT_EQ(g_nLanguage, 1) << "Chinese unless the file says otherwise";

  root.Write("ResidentFlash/config/config.ini", "[setting]\nmainbmpindex=300\n[language]\nlan=0\n");
  app.LoadBackgroundIndex();
  app.LoadLanguage();
  // 300 does not fit in one byte: 300 - 256 = 44.
  EXPECT_EQ(g_nWallpaper, 44) << "one byte wide";
  EXPECT_EQ(g_nLanguage, 0);
}

TEST(KestromStartSettings, SixtyFourBitValuesAreDecimalTextAndAMissingKeyGivesTheDefault) {
  hu::testing::TempDeviceRoot root;
  // The folder is made first so that the save has a place for its file.
  std::filesystem::create_directories(root.Path() / "ResidentFlash" / "config");
  hu::trace::StartCapture();
  // The hexadecimal value is 102200627049558 in decimal, the text expected in the file below.
  SaveIniInt64("DeviceIpAddr", "devaddr", 0x5CF370123456ull, BT_CONFIG_INI);
  EXPECT_TRUE(hu::trace::TakeCaptured().empty()) << "saved without a trace";
  hu::trace::StopCapture();
  EXPECT_EQ(root.Read("ResidentFlash/config/config.ini"), "[DeviceIpAddr]\ndevaddr=102200627049558\n");
  EXPECT_EQ(ReadIniInt64("DeviceIpAddr", "devaddr", 9, BT_CONFIG_INI), 0x5CF370123456ull);
  EXPECT_EQ(ReadIniInt64("DeviceIpAddr", "other", 9, BT_CONFIG_INI), 9u);
  // The key is present in each case, so the default 9 is never returned: text without a number
  // gives 0. Leading spaces are skipped and reading stops at the x. "-1" wraps to all bits set,
  // while a value above the signed 64-bit maximum is held at that maximum.
  const struct {
    const char* text;
    uint64_t value;
  } cases[] = {
      {"", 0}, {"abc", 0}, {"  42x", 42}, {"-1", ~uint64_t{0}}, {"18446744073709551615", 0x7FFFFFFFFFFFFFFFull}};
  for (const auto& c : cases) {
    root.Write("ResidentFlash/config/config.ini", std::string("[DeviceIpAddr]\ndevaddr=") + c.text + "\n");
    EXPECT_EQ(ReadIniInt64("DeviceIpAddr", "devaddr", 9, BT_CONFIG_INI), c.value) << c.text;
  }
}

}  // namespace
