/*
 * Checks how device paths become host paths under a root folder. HostPath takes a path piece by
 * piece, matches each piece to what is on disk without regard to case, and never climbs past the
 * root. The root is process-wide state that SetDeviceRoot changes, so a test that touches it
 * affects the calls that follow. Opening files through CreateFileW and OpenDeviceFile shows that
 * they use the same mapping.
 */
#include "hu/device_path.h"

#include <windows.h>
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

class DevicePath : public ::testing::Test {
protected:
  hu::testing::TempDeviceRoot root;
  std::string Host(const std::string& relative) const { return (root.Path() / relative).string(); }
};

TEST_F(DevicePath, MapsComponentsIgnoringCaseAndNeverAboveTheRoot) {
  root.Write("ResidentFlash/config/Config.ini", "x");
  root.Write("ResidentFlash2/app/UI800480/uiconfig.xml", "x");
  // Empty pieces vanish, so doubled and trailing separators do not matter, and both slashes
  // separate. A ".." cancels the piece before it: app, ., UI800480, .., UI800480 comes down to
  // app/UI800480.
  const struct {
    const char16_t* device;
    std::string host;
  } cases[] = {
      {u"\\ResidentFlash\\config\\Config.ini", "ResidentFlash/config/Config.ini"},
      {u"ResidentFlash\\config\\config.ini", "ResidentFlash/config/Config.ini"},
      {u"RESIDENTFLASH/CONFIG/CONFIG.INI", "ResidentFlash/config/Config.ini"},
      {u"\\ResidentFlash2\\app\\.\\UI800480\\..\\UI800480\\UIConfig.XML", "ResidentFlash2/app/UI800480/uiconfig.xml"},
      {u"\\\\ResidentFlash2\\\\app\\", "ResidentFlash2/app"},
      // ".." stops at the root, as at the top of the device's file system.
      {u"\\..\\..\\etc\\passwd", "etc/passwd"},
      {u"ResidentFlash\\..\\..\\..\\ResidentFlash\\config", "ResidentFlash/config"},
      // What does not exist keeps the spelling given, below the part that matched.
      {u"\\residentflash\\New\\File.TXT", "ResidentFlash/New/File.TXT"},
      {u"\\residentflash\\config\\NEW.ini", "ResidentFlash/config/NEW.ini"},
  };
  for (const auto& c : cases) { EXPECT_EQ(hu::HostPath(std::u16string(c.device)), Host(c.host)); }
  EXPECT_EQ(hu::HostPath(std::u16string(u"\\")), root.Path().string());
  // An empty path maps to nothing, unlike a lone separator, which is the root itself.
  EXPECT_EQ(hu::HostPath(std::u16string()), "");
}

// The host file system must tell case apart, or readme and README would be one file. OTHER has no
// exact match and falls back to Other.
TEST_F(DevicePath, PrefersTheExactSpellingWhenTheHostHasBoth) {
  root.Write("dir/readme", "lower");
  root.Write("dir/README", "upper");
  root.Write("dir/Other", "x");
  EXPECT_EQ(hu::HostPath(std::u16string(u"\\dir\\README")), Host("dir/README"));
  EXPECT_EQ(hu::HostPath(std::u16string(u"\\dir\\readme")), Host("dir/readme"));
  EXPECT_EQ(hu::HostPath(std::u16string(u"\\dir\\OTHER")), Host("dir/Other"));
}

TEST_F(DevicePath, EightBitPathsAreInTheSystemCodePage) {
  root.Write("\xe4\xb8\xad\xe6\x96\x87/\xe6\x96\x87\xe4\xbb\xb6.txt", "gbk");  // 中文/文件.txt in UTF-8
  // Each character takes two bytes here and three in UTF-8. The extension differs in case as well,
  // so matching has to work on the converted name.
  const char* gbk = "\\\xd6\xd0\xce\xc4\\\xce\xc4\xbc\xfe.TXT";                // the same in code page 936
  EXPECT_EQ(hu::HostPath(gbk), Host("\xe4\xb8\xad\xe6\x96\x87/\xe6\x96\x87\xe4\xbb\xb6.txt"));
  FILE* f = hu::OpenDeviceFile(gbk, "rb");
  ASSERT_NE(f, nullptr);
  char text[4] = {};
  EXPECT_EQ(fread(text, 1, 3, f), 3u);
  fclose(f);
  EXPECT_STREQ(text, "gbk");
}

TEST_F(DevicePath, LinksInsideTheImageAreFollowed) {
  const hu::testing::TempDeviceRoot outside;  // stands for a pty or a program outside the image
  const auto port = outside.Write("pts/7", "frame");
  // A second TempDeviceRoot now exists, so the mapping is pointed explicitly at the one these
  // paths are meant for.
  hu::SetDeviceRoot(root.Path().string());
  std::filesystem::create_directories(root.Path() / "dev");
  std::filesystem::create_symlink(port, root.Path() / "dev/COM12");

  HANDLE h = CreateFileW(u"\\dev\\com12", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char text[8] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(h, text, sizeof text, &read, nullptr));
  EXPECT_STREQ(text, "frame");
  CloseHandle(h);

  // The same folder reached by climbing is not: ".." never leaves the root.
  const std::u16string climb =
      u"\\..\\..\\..\\..\\..\\..\\" + std::u16string(outside.Path().filename().u16string()) + u"\\pts\\7";
  // The climb stops at the root, so the outside folder's name is looked up inside the root, where
  // nothing has it.
  EXPECT_EQ(GetFileAttributesW(climb.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Uses no fixture, because a fixture would bring a root of its own.
TEST(DeviceRoot, NoRootMapsNothing) {
  hu::SetDeviceRoot("");
  EXPECT_EQ(hu::HostPath(std::u16string(u"\\ResidentFlash")), "");
  EXPECT_EQ(CreateFileW(u"\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
