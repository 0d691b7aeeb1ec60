// Every record of the catalogue against the generated device image.
#include "hu/device_path.h"
#include "platform/testing/build_tree.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/base/skin_records.h"
#include "skin/main_skin.h"
#include "skin/testing/skin_image_checker.h"
#include "skin/volume_skin.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using hu::testing::DeviceFileExists;
using hu::testing::ImageChecker;

// Builds skin records from the generated device image and checks that the files they name exist
// there. The fixture points the device root at the image before each test and deletes the skins
// after it. Most records go through Check, which hands their fields to an ImageChecker; the main
// record is built by hand from its loaded document. The last test leaves the records aside and
// walks the XML files themselves.
std::string ImageRoot() { return hu::testing::DeviceImage().string(); }

class SkinCatalogue : public ::testing::Test {
protected:
  void SetUp() override {
    hu::SetDeviceRoot(ImageRoot());
    ASSERT_TRUE(fs::is_directory(ImageRoot() + "/ResidentFlash2")) << "no device image";
  }
  void TearDown() override { DeleteSkins(); }

  // Builds the record into its global slot and lets Fields pass each field to the checker. A
  // failed build ends only this call, so the records after it are still checked.
  template <class Record>
  void Check(Record*& slot) {
    SCOPED_TRACE(Record::kFile);
    ASSERT_NE(BuildSkinRecord(slot), nullptr);
    ImageChecker checker;
    slot->Fields(checker);
    // A record that read no images would have no faults either and pass unnoticed.
    EXPECT_GT(checker.images, 0);
    for (const std::string& fault : checker.faults) ADD_FAILURE() << fault;
  }
};

TEST_F(SkinCatalogue, EveryRecordBuildsAndNamesOnlyFilesOfTheImage) {
  Check(g_pVolumeSkin);
  Check(g_pRadioSkin);
  Check(g_pIpodSkin);
  Check(g_pAvinSkin);
  Check(g_pAtvSkin);
  Check(g_pSettingSkin);
  Check(g_pResetSkin);
  Check(g_pSystemPageSkin);
  Check(g_pTimeSkin);
  Check(g_pSysInfoSkin);
  Check(g_pBrowserSkin);
  Check(g_pFunctionSkin);
  Check(g_pDateSkin);
  Check(g_pWheelSkin);
  Check(g_pWallpaperSkin);
  Check(g_pLogoSkin);
  Check(g_pUsbSkin);
  Check(g_pDvdPlaySkin);
  Check(g_pNumSkin);
  Check(g_pLoadingSkin);
  Check(g_pCdSkin);
  Check(g_pNaviPreloadSkin);
  Check(g_pTouchTipSkin);
}

// The order of the builds matters: the system information record comes first, so its file is
// loaded before the two settings records look for their own sections.
TEST_F(SkinCatalogue, SettingsRecordsComeFromTheSettingsFileWhateverWasLoadedBefore) {
  ASSERT_NE(BuildSkinRecord(g_pSysInfoSkin), nullptr);  // system\system.xml also has "system"
  ASSERT_NE(BuildSkinRecord(g_pSystemPageSkin), nullptr);
  ASSERT_NE(BuildSkinRecord(g_pResetSkin), nullptr);
  // Button numbers in list order, so the comparisons below cover order as well as content.
  auto ids = [](const CPtrArray& list) {
    std::vector<int> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(SkinButtonAt(list, i)->nID);
    return out;
  };
  EXPECT_EQ(ids(g_pSystemPageSkin->m_lstButtons), (std::vector<int>{16001, 16002, 16003, 16004, 16005, 16006, 16007}));
  EXPECT_EQ(ids(g_pResetSkin->m_lstButtons), (std::vector<int>{16008, 16009}));
  EXPECT_NE(ids(g_pSysInfoSkin->m_lstButtons), ids(g_pSystemPageSkin->m_lstButtons));
}

TEST_F(SkinCatalogue, MainRecordHoldsTheLauncherTitleButtonsAndFont) {
  // The background's name takes its number from this global while the record is built: 7 gives
  // skin7.bmp. It goes back to 0 right after, as other tests read it too.
  g_nWallpaper = 7;
  ASSERT_TRUE(LoadSkinDoc("\\ResidentFlash2\\app\\UI800480\\uiconfig.xml"));
  g_pMainSkin = new CMainSkin(SkinDocRoot());
  g_nWallpaper = 0;
  EXPECT_STREQ(g_pMainSkin->m_szBackground, "\\ResidentFlash2\\app\\skin\\skin7.bmp");
  EXPECT_TRUE(DeviceFileExists(g_pMainSkin->m_szBackground));

  const CPtrArray& main = g_pMainSkin->m_lstMain;
  // 19 function icons and then 3 page buttons, numbered without a gap from 10000 to 10021.
  ASSERT_EQ(main.GetSize(), 22);
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(SkinButtonAt(main, i)->nID, 10000 + i) << i;
    const RECT& rc = SkinButtonAt(main, i)->rc;
    if (i < 19) {
      // Pages are 800 pixels wide and hold eight icons, side by side in one row of coordinates:
      // icon 8 has its left edge in 800 to 1599, and icon 18 is on page 2, from 1600.
      EXPECT_EQ(rc.left / 800, i / 8) << "icon " << i << " lies on its page";
      EXPECT_LE(rc.bottom, 400);
    } else {
      EXPECT_GE(rc.top, 400) << "page buttons lie on the bottom bar";
    }
  }
  const CPtrArray& title = g_pMainSkin->m_lstTitle;
  ASSERT_EQ(title.GetSize(), 2);
  EXPECT_STREQ(SkinButtonAt(title, 0)->szName, "top");
  EXPECT_STREQ(SkinButtonAt(title, 1)->szName, "back");
  EXPECT_STREQ(SkinButtonAt(title, 0)->szUpBmpPath, "\\ResidentFlash2\\app\\UI800480\\main\\top.bmp");
  EXPECT_STREQ(SkinButtonAt(title, 0)->szDnBmpPath, "\\ResidentFlash2\\app\\UI800480\\main\\top_sel.bmp");

  ImageChecker checker;
  g_pMainSkin->Fields(checker);
  for (const std::string& fault : checker.faults) ADD_FAILURE() << fault;
}

// Every path that any skin file of the image names, the phone program's included.
TEST_F(SkinCatalogue, EverySkinFileNamesOnlyFilesOfTheImage) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ImageRoot())) {
    if (entry.path().extension() != ".xml") continue;
    ++files;
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(entry.path().c_str(), TIXML_ENCODING_UTF8)) << entry.path();
    // Elements still to visit; a list in place of recursion, taken from the back, reaches every
    // depth of the file.
    std::vector<const TiXmlElement*> pending = {doc.RootElement()};
    while (!pending.empty()) {
      const TiXmlElement* e = pending.back();
      pending.pop_back();
      for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) { pending.push_back(c); }
      const char* text = e->GetText();
      // GetText gives null for an element that does not begin with text. Only text starting with a
      // backslash is taken as a device path; other values are passed over.
      if (text && text[0] == '\\') { EXPECT_TRUE(DeviceFileExists(text)) << entry.path() << ": " << text; }
    }
  }
  // Keeps the walk from passing on an empty or partial image; the number has to follow when a skin
  // file is added or removed.
  EXPECT_EQ(files, 24);
}

}  // namespace
