// The shell's settings as config.ini gives them, and the launcher order written back.
#include "shell/core/base/shell_config.h"

#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

// Reads settings into the shell's globals and checks what they hold afterwards. The launcher order
// is tested first as bare text through ParseMainIndex, then from a file in a temporary device root
// through ReadConfigIni, and SaveMainIndex writes it back. The tests share these globals, so some
// are filled with odd values beforehand, where a leftover could pass for a result.
const char* kConfig = "ResidentFlash/config/config.ini";

// Builds a braced list without spaces: Order(19, -1) gives {19,18,...,1}, while Order(2, 1) runs
// from 2 to 20, one past the highest function.
std::string Order(int first, int step) {
  std::string text = "{";
  for (int i = 0; i < MAIN_INDEX_COUNT; ++i)
    text += std::to_string(first + i * step) + (i + 1 < MAIN_INDEX_COUNT ? "," : "}");
  return text;
}

std::vector<int> MainIndex() { return std::vector<int>(g_anMainIndex, g_anMainIndex + MAIN_INDEX_COUNT); }

TEST(ShellConfig, LauncherOrderTakenOnlyWhenWhole) {
  const std::vector<int> defaults = [] {
    std::vector<int> order;
    for (int i = 1; i <= MAIN_INDEX_COUNT; ++i) order.push_back(i);
    return order;
  }();
  std::string withZero = Order(1, 1);
  // The commas on both sides make this match the whole entry 5 and not the end of 15.
  withZero.replace(withZero.find(",5,"), 3, ",0,");
  std::string threeDigits = Order(1, 1);
  // As a number 005 is still 5, so the list still holds 1 to 19 once each: only the width of the
  // entry can get it refused.
  threeDigits.replace(threeDigits.find(",5,"), 3, ",005,");
  const std::string longText = "{" + std::string(400, '1') + "}";
  struct Case {
    std::string text;
    std::vector<int> order;
  } cases[] = {
      {Order(19, -1), {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"{2,1,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19}",
       {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {"{1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1}", defaults},  // every other function out of reach
      {"{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,18}", defaults},
      {"{3,2,1}", defaults},
      {Order(2, 1), defaults},  // the last number is 20
      {withZero, defaults},
      {threeDigits, defaults},
      {"19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1", defaults},
      {"{19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1", defaults},
      {longText, defaults},
  };
  for (const Case& c : cases) {
    // Sevens are neither an expected order nor the defaults, so a refused text has to write the
    // defaults, not just leave the array alone.
    for (int& icon : g_anMainIndex) icon = 7;
    ParseMainIndex(c.text.c_str());
    EXPECT_EQ(MainIndex(), c.order) << c.text;
  }
}

TEST(ShellConfig, SettingsFromTheFileAndTheirDefaults) {
  hu::testing::TempDeviceRoot root;
  ReadConfigIni();
  ReadLanguage();
  EXPECT_EQ(g_nLogoIndex, 100);
  EXPECT_STREQ(g_szNaviPath, "");
  EXPECT_EQ(g_nWallpaper, 0);
  EXPECT_EQ(g_nLanguage, 1);
  EXPECT_EQ(MainIndex()[18], 19);

  root.Write(kConfig,
             "[setting]\nlogo=101\nmainbmpindex=300\n[navigation]\nsoftpath=\\SDMMC\\navi\\navi.exe\n"
             "[language]\nlan=0\n[MainIndex]\nindex=" +
                 Order(19, -1) + "\n");
  ReadConfigIni();
  ReadLanguage();
  EXPECT_EQ(g_nLogoIndex, 101);
  EXPECT_STREQ(g_szNaviPath, "\\SDMMC\\navi\\navi.exe");
  // 300 needs more than eight bits: 300 - 256 leaves 44.
  EXPECT_EQ(g_nWallpaper, 44) << "one byte wide";
  EXPECT_EQ(g_nLanguage, 0);
  EXPECT_EQ(MainIndex()[0], 19);

  SaveMainIndex();
  EXPECT_NE(root.Read(kConfig).find("index=" + Order(19, -1) + "\n"), std::string::npos);
}

TEST(ShellConfig, OverlongSettingsStayWithinTheirBuffers) {
  hu::testing::TempDeviceRoot root;
  root.Write(kConfig, "[navigation]\nsoftpath=" + std::string(600, 'p') + "\n[MainIndex]\nindex={" +
                          std::string(600, '9') + "}\n");
  ReadConfigIni();
  // The first 255 of the 600 characters are kept, followed by the terminating null.
  EXPECT_EQ(std::string(g_szNaviPath), std::string(255, 'p'));
  EXPECT_EQ(MainIndex()[0], 1);
}

// Opening a fifo for reading blocks while nobody writes, and /dev/zero never ends, so a reader
// that took either for an ordinary file would hang here.
TEST(ShellConfig, ASettingsFileThatIsNoFileGivesTheDefaultsAndIsLeftAlone) {
  hu::testing::TempDeviceRoot root;
  const std::filesystem::path config = root.Path() / kConfig;
  std::filesystem::create_directories(config.parent_path());
  const struct {
    const char* kind;
    std::function<void()> make;
  } kinds[] = {
      {"fifo", [&] { ASSERT_EQ(mkfifo(config.c_str(), 0644), 0); }},
      {"link to an endless device", [&] { std::filesystem::create_symlink("/dev/zero", config); }},
      {"folder", [&] { std::filesystem::create_directory(config); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    kind.make();
    // Since status follows links, the link counts as the device it points to; a save that put an
    // ordinary file in its place would change the type.
    const auto type = std::filesystem::status(config).type();
    for (int& icon : g_anMainIndex) icon = 7;
    g_nLogoIndex = 5;
    ReadConfigIni();
    ReadLanguage();
    EXPECT_EQ(g_nLogoIndex, 100);
    EXPECT_EQ(MainIndex()[18], 19);
    EXPECT_EQ(g_nLanguage, 1);
    SaveMainIndex();
    EXPECT_EQ(std::filesystem::status(config).type(), type);
    // Removes the link itself, not its target, and frees the name: mkfifo and create_symlink fail
    // on one already in use.
    std::filesystem::remove(config);
  }
}

}  // namespace
