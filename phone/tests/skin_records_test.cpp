// The phone program's skin records: from the device image, from files that hold more than the
// screens can take, and without their files.
#include "hu/trace.h"
#include "phone/app/PhoneMainSkin.h"
#include "phone/common/BtSkin.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/temp_device_root.h"
#include "skin/main_skin.h"
#include "skin/skin_doc.h"
#include "skin/skin_font.h"
#include "skin/testing/skin_image_checker.h"
#include "skin/volume_skin.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// Keeps the list's order, so comparing the result checks the order of the buttons as well as which
// ones are there.
std::vector<int> Ids(const CPtrArray& list) {
  std::vector<int> ids;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) ids.push_back(SkinButtonAt(list, i)->nID);
  return ids;
}

class PhoneSkins : public ::testing::Test {
protected:
  // The records are globals that are built once, so each test must drop them for the next one to
  // read its own files. gtest runs this even after a failed ASSERT, so the capture ends too.
  void TearDown() override {
    DeleteSkinRecord(g_pBtSkin);
    DeleteSkinRecord(g_pAvrcpSkin);
    DeleteSkinRecord(g_pVolumeSkin);
    delete g_pSkinDoc;
    g_pSkinDoc = nullptr;
    hu::trace::StopCapture();
  }

  // Builds the record in slot, then lets its Fields method pass its fields to the checker, which
  // counts images and gathers faults.
  template <class Record>
  void CheckAgainstImage(Record*& slot) {
    SCOPED_TRACE(Record::kFile);
    ASSERT_NE(BuildSkinRecord(slot), nullptr);
    hu::testing::ImageChecker checker;
    slot->Fields(checker);
    // Without this a record that names no image would pass, having no faults to report.
    EXPECT_GT(checker.images, 0);
    for (const std::string& fault : checker.faults) ADD_FAILURE() << fault;
  }
};

TEST_F(PhoneSkins, TheImageHoldsEveryRecordWithTheIdsTheScreensUse) {
  hu::SetDeviceRoot(hu::testing::DeviceImage().string());
  CheckAgainstImage(g_pBtSkin);
  CheckAgainstImage(g_pAvrcpSkin);
  CheckAgainstImage(g_pVolumeSkin);
  // The order is part of the check: 12014 comes second, not last.
  EXPECT_EQ(Ids(g_pBtSkin->m_lstBt), (std::vector<int>{12001, 12014, 12002, 12003, 12004}));
  // The ids have gaps: 12112 and 12116 are not in the device's dial screen.
  EXPECT_EQ(Ids(g_pBtSkin->m_lstDial),
            (std::vector<int>{12100, 12101, 12102, 12103, 12104, 12105, 12106, 12107, 12108, 12109, 12110, 12111, 12113,
                              12114, 12115, 12117, 12118, 12119}));
  EXPECT_EQ(Ids(g_pBtSkin->m_lstSetting), (std::vector<int>{12007, 12010, 12011, 12012}));
  EXPECT_EQ(Ids(g_pBtSkin->m_lstHistory), (std::vector<int>{12310, 12311, 12312, 12313, 12314, 12315, 12316}));
  EXPECT_EQ(Ids(g_pBtSkin->m_lstBook), (std::vector<int>{12400, 12401, 12402, 12403, 12404, 12405, 12406}));
  EXPECT_EQ(Ids(g_pAvrcpSkin->m_lstButtons), (std::vector<int>{15000, 15001, 15002, 15003}));
}

// XML for count buttons with consecutive ids and no pictures: Buttons("key", 15000, 6) gives 15000
// to 15005.
std::string Buttons(const char* name, int first, int count) {
  std::string xml = "<buttons>";
  for (int i = 0; i < count; ++i)
    xml += "<button><name LocX=\"0\" LocY=\"0\" width=\"10\" height=\"10\" id=\"" + std::to_string(first + i) + "\">" +
           name + "</name></button>";
  return xml + "</buttons>";
}

TEST_F(PhoneSkins, ButtonsPastTheScreensTablesAreLeftOutWithATrace) {
  hu::testing::TempDeviceRoot root;
  // Each list gets more buttons than its screen takes: 12 for the menu, 6 settings, 24 dial keys
  // (12098 to 12121), 9 for the history and 8 for the book.
  root.Write("ResidentFlash2/app/UI800480/bt/bt.xml",
             "<skin><bt><menubar>\\m.bmp</menubar>" + Buttons("menu", 12000, 12) + "</bt>" + "<btsetting>" +
                 Buttons("key", 12007, 6) + "</btsetting>" + "<btdial>" + Buttons("dial", 12098, 24) + "</btdial>" +
                 "<bthistory>" + Buttons("key", 12310, 9) + "</bthistory>" + "<btbook>" + Buttons("key", 12400, 8) +
                 "</btbook></skin>");
  root.Write("ResidentFlash2/app/UI800480/avrcp/avrcp.xml",
             "<skin><avrcp>" + Buttons("key", 15000, 6) + "</avrcp></skin>");
  hu::trace::StartCapture();
  ASSERT_NE(BuildRequiredSkinRecord(g_pBtSkin), nullptr);
  ASSERT_NE(BuildRequiredSkinRecord(g_pAvrcpSkin), nullptr);

  EXPECT_EQ(g_pBtSkin->m_lstBt.GetSize(), BT_MENU_MAX_BUTTONS);
  // The limit is a count of four, not a range of ids: 12011 and 12012 drop out here as fifth and
  // sixth, yet the device image's 12012 stays as its fourth.
  EXPECT_EQ(Ids(g_pBtSkin->m_lstSetting), (std::vector<int>{12007, 12008, 12009, 12010}));
  // The dial list is limited by id instead, so two buttons go at each end and the 20 from 12100 to
  // 12119 remain.
  std::vector<int> dial;
  for (int id = BT_DIAL_FIRST_ID; id <= BT_DIAL_LAST_ID; ++id) dial.push_back(id);
  EXPECT_EQ(Ids(g_pBtSkin->m_lstDial), dial) << "12098, 12099, 12120 and 12121 have no image pair";
  EXPECT_EQ(g_pBtSkin->m_lstHistory.GetSize(), BT_HISTORY_MAX_BUTTONS);
  EXPECT_EQ(g_pBtSkin->m_lstBook.GetSize(), BT_BOOK_MAX_BUTTONS);
  EXPECT_EQ(Ids(g_pAvrcpSkin->m_lstButtons), (std::vector<int>{15000, 15001, 15002, 15003, 15004}));
  EXPECT_STREQ(g_pBtSkin->m_szMenubar, "\\m.bmp");

  int leftOut = 0;
  // Only lines with "left out" count, so other traces of the builds do not disturb the sum.
  for (const std::u16string& line : hu::trace::TakeCaptured())
    leftOut += line.find(u"left out") != std::u16string::npos;
  // One trace for each dropped button, in the order menu, settings, dial, history, book, AVRCP: 12
  // in all. For AVRCP, 6 given less 1 leaves the 5 checked above.
  EXPECT_EQ(leftOut, 2 + 2 + 4 + 2 + 1 + 1);
}

TEST_F(PhoneSkins, AMissingFileGivesAnEmptyRecordAndATrace) {
  // A fresh root without a bt.xml. The build still returns a record, so callers get empty texts
  // and lists instead of a null pointer.
  hu::testing::TempDeviceRoot root;
  hu::trace::StartCapture();
  ASSERT_NE(BuildRequiredSkinRecord(g_pBtSkin), nullptr);
  EXPECT_EQ(g_pBtSkin->m_szBtTitle[0], 0);
  EXPECT_EQ(g_pBtSkin->m_szMenubar[0], 0);
  EXPECT_EQ(g_pBtSkin->m_lstBt.GetSize(), 0);
  EXPECT_EQ(g_pBtSkin->m_lstDial.GetSize(), 0);
  const std::vector<std::u16string> traces = hu::trace::TakeCaptured();
  ASSERT_FALSE(traces.empty());
  // Only the last trace is compared, so earlier ones may say anything.
  EXPECT_NE(traces.back().find(u"skin file missing"), std::u16string::npos);

  // A second build must return the same object, so pointers taken from the first one stay good.
  CBtSkin* first = g_pBtSkin;
  EXPECT_EQ(BuildRequiredSkinRecord(g_pBtSkin), first) << "built once";
}

TEST(PhoneMainSkin, IsBuiltInCodeWithTheHomeButtonAndThePhoneTextSettings) {
  // Zeroed first, so the 34 and 26 below can only come from the call. g_pMainSkin must be null
  // here, because an existing record is kept.
  g_nTitleSize = g_nNameTextSize = 0;
  CreatePhoneMainSkin();
  ASSERT_NE(g_pMainSkin, nullptr);
  const CMainSkin& skin = *g_pMainSkin;
  EXPECT_EQ(g_nTitleSize, 34);
  EXPECT_EQ(g_nNameTextSize, 26);
  EXPECT_EQ(g_clrNormalText, RGB(255, 255, 255));
  EXPECT_EQ(g_clrTimeText, RGB(255, 255, 255));
  ASSERT_EQ(skin.m_lstTitle.GetSize(), 1);
  const SkinButton* top = SkinButtonAt(skin.m_lstTitle, 0);
  EXPECT_STREQ(top->szName, "top");
  EXPECT_EQ(top->nID, 10200);
  EXPECT_EQ(top->rc.left, 675);
  EXPECT_EQ(top->rc.top, 0);
  EXPECT_EQ(top->rc.right, 775);
  EXPECT_EQ(top->rc.bottom, 60);
  EXPECT_STREQ(top->szUpBmpPath, "\\ResidentFlash2\\app\\UI800480\\main\\top.bmp");
  EXPECT_STREQ(top->szDnBmpPath, "\\ResidentFlash2\\app\\UI800480\\main\\top_sel.bmp");
  // The button has no selected picture and the skin no background; both are empty texts.
  EXPECT_EQ(top->szSelBmpPath[0], 0);
  EXPECT_EQ(skin.m_szBackground[0], 0);
  // The device image becomes the root only now: the record was built without reading it, and just
  // the two picture paths are looked up there.
  hu::SetDeviceRoot(hu::testing::DeviceImage().string());
  EXPECT_TRUE(hu::testing::DeviceFileExists(top->szUpBmpPath));
  EXPECT_TRUE(hu::testing::DeviceFileExists(top->szDnBmpPath));
  CMainSkin* built = g_pMainSkin;
  CreatePhoneMainSkin();
  EXPECT_EQ(g_pMainSkin, built) << "built once";
  // Frees the global here, as this test has no fixture to do it.
  DeleteSkinRecord(g_pMainSkin);
}

}  // namespace
