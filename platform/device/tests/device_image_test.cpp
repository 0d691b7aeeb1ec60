// The language texts and wallpapers that the libraries take from the device image, and the
// driver calls they record.
#include <Unziplib.h>
#include <language.h>
#include <mmsystem.h>
#include <pkfuncs.h>
#include "hu/device_log.h"
#include "hu/screen.h"
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using hu::testing::TempDeviceRoot;

constexpr const char* kConfig = "ResidentFlash/config/config.ini";

std::u16string Text(const char* section, const char* key) {
  std::unique_ptr<WCHAR[]> text(GetLanCharacter(section, key));
  return text ? std::u16string(text.get()) : u"<none>";
}

// Puts both language files into a temporary device root; each test writes the config that chooses
// between them.
class LanguageTexts : public ::testing::Test {
protected:
  LanguageTexts() {
    // The English file gathers the awkward forms: a byte order mark, a comment, CRLF ends, a blank
    // line, a section name that begins with another's, a repeated key and an empty value. The
    // Chinese file has plain LF ends and no mark.
    root.Write("ResidentFlash2/app/language/english.ini",
               "\xEF\xBB\xBF; texts\r\n[radio]\r\nsearch1=Searching\r\nscan=Scanning = now\r\n\r\n"
               "[radio2]\r\nextra=Other\r\n[wheel]\r\ntip1=First\r\ntip1=Second\r\nempty=\r\n");
    root.Write("ResidentFlash2/app/language/chinese.ini", "[radio]\nsearch1=搜索中\n[datetime]\nmonth=月\n");
  }
  TempDeviceRoot root;
};

TEST_F(LanguageTexts, EnglishWhenConfigSaysZero) {
  // [language] comes second, so the lookup has to pass over another section first.
  root.Write(kConfig, "[setting]\r\nmainbmpindex=0\r\n[language]\r\nlan=0\r\n");
  const struct {
    const char* section;
    const char* key;
    std::u16string text;
  } cases[] = {
      {"radio", "search1", u"Searching"},
      {"radio", "scan", u"Scanning = now"},  // everything after the first '='
      {"wheel", "tip1", u"First"},           // a repeated key keeps its first value
      {"wheel", "empty", u""},
      {"radio2", "extra", u"Other"},
      {"radio", "extra", u"<none>"},  // a section is its own, not a prefix of another
      {"radio", "missing", u"<none>"},
      {"nosuch", "search1", u"<none>"},
      {"radio", "search", u"<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.section, c.key), c.text) << c.section << "/" << c.key;
}

TEST_F(LanguageTexts, ChineseWhenConfigSaysAnythingElseOrNothing) {
  root.Write(kConfig, "[language]\nlan=1\n");
  EXPECT_EQ(Text("radio", "search1"), u"搜索中");
  EXPECT_EQ(Text("datetime", "month"), u"月");
  // "scan" stands only in the English file: a key missing in one language is not looked up in the
  // other.
  EXPECT_EQ(Text("radio", "scan"), u"<none>");

  root.Write(kConfig, "[setting]\nlogo=100\n");
  EXPECT_EQ(Text("radio", "search1"), u"搜索中") << "a missing key means Chinese";
  // Without the file, ReadConfigInt falls back to 1, just as it does for a missing key.
  std::filesystem::remove(root.Path() / kConfig);
  EXPECT_EQ(Text("datetime", "month"), u"月");
}

TEST_F(LanguageTexts, MissingTextFileGivesNull) {
  root.Write(kConfig, "[language]\nlan=0\n");
  std::filesystem::remove(root.Path() / "ResidentFlash2/app/language/english.ini");
  EXPECT_EQ(GetLanCharacter("radio", "search1"), nullptr);
  EXPECT_EQ(GetLanCharacter(nullptr, "search1"), nullptr);
}

// A 2 x 2 24-bit BMP of one colour.
std::string Bmp(uint8_t r, uint8_t g, uint8_t b) {
  // The pixels start after 54 bytes of headers, 14 for the file and 40 for the picture. They take
  // 16 bytes: two rows of 2 x 3 colour bytes and 2 of padding.
  std::string file(54, '\0');
  // Writes the lowest byte first, as BMP fields are stored: put(2, 70, 4) gives 0x46, 0, 0, 0.
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, 54 + 16, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 2, 4);
  put(22, 2, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int row = 0; row < 2; ++row) {
    // BMP stores a pixel as blue, green, red.
    for (int px = 0; px < 2; ++px) file += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    // Rows are filled up to a multiple of four bytes, here from 6 to 8.
    file += std::string(2, '\0');
  }
  return file;
}

// Gives each wallpaper its own index as its red value, so that a loaded bitmap tells which file it
// came from.
class Wallpapers : public ::testing::Test {
protected:
  Wallpapers() {
    for (unsigned i = 0; i < kWallpaperCount; ++i) {
      root.Write("ResidentFlash2/app/skin/skin" + std::to_string(i) + ".bmp", Bmp(static_cast<uint8_t>(i), 0, 0));
    }
  }
  // The red value that tells which wallpaper a bitmap is; -1 for none. Frees the bitmap.
  static int Which(HBITMAP bitmap) {
    if (!bitmap) return -1;
    const hu::Surface pixels = hu::gdi::BitmapSurface(bitmap);
    DeleteObject(bitmap);
    return pixels.pixels.empty() ? -1 : static_cast<int>(pixels.pixels[0] >> 16);
  }
  TempDeviceRoot root;
};

TEST_F(Wallpapers, EachIndexHasItsOwnPictureAndOthersNone) {
  for (unsigned i = 0; i < kWallpaperCount; ++i) EXPECT_EQ(Which(UnZipFile(i)), static_cast<int>(i));
  EXPECT_EQ(UnZipFile(18), nullptr);
  EXPECT_EQ(UnZipFile(44), nullptr);
  EXPECT_EQ(UnZipFile(0xFFFFFFFFu), nullptr);
  // Index 5 is within the range, so here the null comes from the missing file and not from the
  // range check.
  std::filesystem::remove(root.Path() / "ResidentFlash2/app/skin/skin5.bmp");
  EXPECT_EQ(UnZipFile(5), nullptr);
}

TEST_F(Wallpapers, BackgroundFollowsTheIndexLastWrittenToConfig) {
  EXPECT_EQ(Which(SHRELoadBgBmp()), 0) << "no config: the first wallpaper";
  root.Write(kConfig, "[setting]\r\nlogo=100\r\nmainbmpindex=7\r\n[language]\r\nlan=0\r\n");
  EXPECT_EQ(Which(SHRELoadBgBmp()), 7);
  root.Write(kConfig, "[setting]\r\nlogo=100\r\nmainbmpindex=12\r\n[language]\r\nlan=0\r\n");
  EXPECT_EQ(Which(SHRELoadBgBmp()), 12);
  // 300 passes the sign test in SHRELoadBgBmp and is refused by UnZipFile's range check; the -1
  // below is stopped before its cast to UINT.
  root.Write(kConfig, "[setting]\r\nmainbmpindex=300\r\n");
  EXPECT_EQ(SHRELoadBgBmp(), nullptr);
  root.Write(kConfig, "[setting]\r\nmainbmpindex=-1\r\n");
  EXPECT_EQ(SHRELoadBgBmp(), nullptr);
  // "[settings]" begins with "setting" and stands first, so its 3 wins over the 4 of the exact
  // section.
  root.Write(kConfig, "[settings]\r\nmainbmpindex=3\r\n[setting]\r\nmainbmpindex=4\r\n");
  EXPECT_EQ(Which(SHRELoadBgBmp()), 3) << "a section header matches when it begins with the name";
}

TEST(DriverCalls, WaveOutAndKernelControlsAreRecordedAndAnswered) {
  TempDeviceRoot root;
  root.Write("dev/board.ini", "; the board\r\n[loader]\r\nxldr=1.2\r\neboot=12.250\r\n");
  // The log is shared by the whole process, so calls recorded earlier are taken out before the
  // ones under test.
  hu::device::TakeDriverCalls();
  EXPECT_EQ(waveOutSetVolume(nullptr, 0xD2E1D2E1), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutMessage(nullptr, 0x412, 640, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutMessage(nullptr, 0x456, 0, 0x1234), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutMessage(nullptr, 0x457, 1, 0), MMSYSERR_NOERROR);

  // The nines and the 7 are marks: a value that changes was written by the call.
  unsigned char version[2] = {9, 9};
  DWORD returned = 7;
  EXPECT_TRUE(KernelIoControl(IOCTL_HAL_GET_XLDR_VERSION, nullptr, 0, version, 2, &returned));
  EXPECT_EQ(version[0], 1);
  EXPECT_EQ(version[1], 2);
  EXPECT_EQ(returned, 2u);
  EXPECT_TRUE(KernelIoControl(IOCTL_HAL_GET_EBOOT_VERSION, nullptr, 0, version, 2, nullptr));
  // The text "12.250" becomes two bytes, 12 and 250, one for each side of the dot.
  EXPECT_EQ(version[0], 12);
  EXPECT_EQ(version[1], 250);
  // One byte is too small for a version. The call fails and sets returned to 0, replacing the 2 of
  // the first call.
  EXPECT_FALSE(KernelIoControl(IOCTL_HAL_GET_EBOOT_VERSION, nullptr, 0, version, 1, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(KernelIoControl(0x01012000, nullptr, 0, version, 2, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

  // Refused controls are recorded like those that succeed. A KernelIoControl entry holds the code
  // and the input and output sizes.
  EXPECT_EQ(hu::device::TakeDriverCalls(),
            (std::vector<std::string>{"waveOutSetVolume(0x0, 0xd2e1d2e1)", "waveOutMessage(0x0, 0x412, 640, 0x0)",
                                      "waveOutMessage(0x0, 0x456, 0, 0x1234)", "waveOutMessage(0x0, 0x457, 1, 0x0)",
                                      "KernelIoControl(0x101206c, 0, 2)", "KernelIoControl(0x1012070, 0, 2)",
                                      "KernelIoControl(0x1012070, 0, 1)", "KernelIoControl(0x1012000, 0, 2)"}));
  // Taking the calls emptied the log.
  EXPECT_TRUE(hu::device::TakeDriverCalls().empty());
}

TEST(DriverCalls, LoaderVersionsTheBoardSettingsDoNotGiveFail) {
  TempDeviceRoot root;
  unsigned char version[2] = {9, 9};
  DWORD returned = 7;
  EXPECT_FALSE(KernelIoControl(IOCTL_HAL_GET_XLDR_VERSION, nullptr, 0, version, 2, &returned)) << "no board file";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // A version needs two plain numbers from 0 to 255 with one dot between them and nothing else.
  // These texts each break that: a part is missing, "1.256" exceeds a byte, "1.2 " has a blank
  // after it, and the last overflows.
  for (const char* xldr : {"", "1", "1.", ".2", "1.256", "1.2.3", "1.2 ", "-1.2", "a.b", "99999999999.1"}) {
    root.Write("dev/board.ini", std::string("[loader]\nxldr=") + xldr + "\neboot=2.5\n");
    EXPECT_FALSE(KernelIoControl(IOCTL_HAL_GET_XLDR_VERSION, nullptr, 0, version, 2, &returned)) << '"' << xldr << '"';
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(version[0], 9) << "nothing written for \"" << xldr << '"';
    // The other loader's version in the same file still reads, so a bad xldr spoils only its own
    // answer.
    EXPECT_TRUE(KernelIoControl(IOCTL_HAL_GET_EBOOT_VERSION, nullptr, 0, version, 2, nullptr));
    // The successful read above wrote 2 and 5; the marks are set again for the next text.
    version[0] = version[1] = 9;
  }
  // Leaves no recorded calls behind for a later test.
  hu::device::TakeDriverCalls();
}

}  // namespace
