// WriteBootLogo: the picture that reaches "DSK9:" byte for byte, and every way it refuses.
#include "shell/core/base/BootLogo.h"
#include "shell/testing/logo_store.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace sdcard_test;

class WriteBootLogoTest : public ::testing::Test, protected LogoStore {
protected:
  // The strings below are initialised before this body runs, although they are declared after it,
  // so they can be written here.
  WriteBootLogoTest() {
    root.Write(std::string(kStore) + "0003.bin", "LOGOHEAD" + logo);
    root.Write(std::string(kStore) + "default.bin", defaultPicture);
  }
  // 400 by 250 pixels at two bytes each, 200000 bytes without the eight-byte header that the file
  // carries in front.
  const std::string logo = Pattern(400 * 250 * 2, 9);
  const std::string defaultPicture = "DEFAULTH" + Pattern(kPictureBytes, 5);
};

TEST_F(WriteBootLogoTest, LogoIsLaidIntoTheBackgroundAndWrittenWithoutTheHeader) {
  ASSERT_TRUE(WriteBootLogo(3, FALSE));
  const std::string picture = root.Read(kDisk);
  EXPECT_EQ(picture, Composed(background, logo));
  // The logo's first row begins at x 200, y 100; the pixel before it is the background's.
  EXPECT_EQ(picture.substr(kLogoOffset, 8), logo.substr(0, 8));
  EXPECT_EQ(picture.substr(kLogoOffset - 2, 2), background.substr(kLogoOffset - 2, 2));
  // The store's background file is left as it was.
  EXPECT_EQ(root.Read(std::string(kStore) + "logobg.bin"), "BGHEADER" + background);
}

// This fixture writes no 0007.bin, so with TRUE the number must not matter and the picture has to
// come from default.bin.
TEST_F(WriteBootLogoTest, DefaultPictureIsWrittenWholeWithItsHeader) {
  ASSERT_TRUE(WriteBootLogo(7, TRUE));
  EXPECT_EQ(root.Read(kDisk), defaultPicture);
}

TEST_F(WriteBootLogoTest, FailuresReportFalse) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int logo;
    BOOL bDefault;
    // Decides which disk content the loop expects after the failure: the composed picture when
    // true, the untouched old one when false.
    bool pictureWritten;  // the device took the picture, but the check after it failed
  };
  const std::string store = kStore;
  // The short files miss as little as possible: one byte of the logo, or one two-byte pixel of the
  // background. The last two rows differ in what stays behind: after "drop" the disk still holds
  // the old picture, after "read" it already holds the new one, and both must return false.
  const Case cases[] = {
      {"logo file missing", [] {}, 4, FALSE, false},
      {"logo file short", [&] { root.Write(store + "0003.bin", "LOGOHEAD" + logo.substr(1)); }, 3, FALSE, false},
      {"background missing", [&] { std::filesystem::remove(root.Path() / (store + "logobg.bin")); }, 3, FALSE, false},
      {"background short", [&] { root.Write(store + "logobg.bin", "BGHEADER" + background.substr(2)); }, 3, FALSE,
       false},
      {"default missing", [&] { std::filesystem::remove(root.Path() / (store + "default.bin")); }, 0, TRUE, false},
      {"device refuses the write", [&] { root.Write("dev/DSK9.fault", "write"); }, 3, FALSE, false},
      {"device refuses the default", [&] { root.Write("dev/DSK9.fault", "write"); }, 0, TRUE, false},
      {"device keeps its old picture", [&] { root.Write("dev/DSK9.fault", "drop"); }, 3, FALSE, false},
      {"read-back refused", [&] { root.Write("dev/DSK9.fault", "read"); }, 3, FALSE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every file a case may remove, shorten or overwrite is put back first, so a failure can only
    // come from this case's own arrange step.
    root.Write(kDisk, "old picture");
    root.Write(store + "logobg.bin", "BGHEADER" + background);
    root.Write(store + "0003.bin", "LOGOHEAD" + logo);
    root.Write(store + "default.bin", defaultPicture);
    // A fault file left by the previous case would make this one fail for the wrong reason.
    // Removing a file that does not exist is no error, so the first pass is fine too.
    std::filesystem::remove(root.Path() / "dev/DSK9.fault");
    c.arrange();
    EXPECT_FALSE(WriteBootLogo(c.logo, c.bDefault));
    EXPECT_EQ(root.Read(kDisk), c.pictureWritten ? Composed(background, logo) : "old picture");
  }
}

}  // namespace
