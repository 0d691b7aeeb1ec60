// The boot-logo screen: the group and mark a stored number starts with, the logo written to the
// device byte for byte and its number stored, the write the device refuses, groups and marks.
#include "settings_fixture.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/settings/LogoDlg.h"
#include "shell/testing/logo_store.h"
#include "skin/skin_doc.h"

#include <fstream>

namespace settings_test {
namespace {

using sdcard_test::Composed;
using sdcard_test::Pattern;

Bytes Beep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }

// The pictures differ in colour, so a single pixel read from the screen tells which of them lies
// on top there.
constexpr COLORREF kPage1 = RGB(44, 58, 70);
constexpr COLORREF kRect = RGB(40, 160, 255);
constexpr COLORREF kTip1 = RGB(30, 100, 170), kTip2 = RGB(150, 30, 30);
constexpr RECT kNextGroup{200, 405, 380, 467}, kApply{420, 405, 600, 467};
constexpr int kSlotLeft[6] = {0, 133, 270, 405, 540, 670};
// The result picture is 374 x 188. Centred on the 800 x 480 screen its corner falls at (800 - 374)
// / 2 = 213 and (480 - 188) / 2 = 146, and the sample is taken 20 pixels inside that corner.
constexpr POINT kTipAt{213 + 20, 146 + 20};

RECT Slot(int i) { return RECT{kSlotLeft[i], 95, kSlotLeft[i] + 130, 220}; }

class LogoTest : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    TestSkin skin(Root(), "logo", "logo");
    // Every button shows the last button's pictures.
    skin.Button("nextgroup", 25000, kNextGroup, Up(0), Down(0)).Button("apply", 25001, kApply, Up(1), Down(1));
    skin.Image("title", 800, 480, kScreenTop).Image("rect", 130, 125, kRect).Image("page1", 800, 410, kPage1);
    skin.Image("tip1", 374, 188, kTip1).Image("tip2", 374, 188, kTip2).Write();
    ASSERT_TRUE(BuildSkinRecord(g_pLogoSkin));
    const std::filesystem::path store = Root() / "ResidentFlash2/app/logo";
    std::filesystem::create_directories(store);
    std::filesystem::create_directories(Root() / "dev");
    // The background and the logos each start with eight header bytes. The tests compare the
    // device with Composed() of the bare patterns, so a header that reached the device would show
    // as a difference.
    std::ofstream(store / "logobg.bin", std::ios::binary) << "BGHEADER" << m_background;
    // Only files 1, 3 and 20 exist, which leaves the other slots for trying a logo that is
    // missing. Each is filled from its own number, so the bytes on the device tell which one was
    // written.
    for (int number : {1, 3, 20}) std::ofstream(store / Name(number), std::ios::binary) << "LOGOHEAD" << Logo(number);
  }
  static std::string Name(int number) {
    char name[16];
    snprintf(name, sizeof name, "%04d.bin", number);
    return name;
  }
  static std::string Logo(int number) { return Pattern(400 * 250 * 2, static_cast<uint8_t>(number)); }
  // Sets the number both in the global and in config.ini, so the two agree when the screen opens.
  // The last Mcu() throws away what opening sent, and a test then sees only the answers to its own
  // touches.
  void OpenWithStored(int logo) {
    g_nLogoIndex = logo;
    WriteConfig(0, logo);
    m_logo = Open<CLogoDlg>(IDD_LOGO);
    m_ui.Run([&] { m_logo->ShowWindow(SW_SHOW); });
    Mcu();
  }
  void Touch(const RECT& r) {
    const POINT p = Centre(r);
    Tap(p.x, p.y);
  }
  // Looks 3 pixels inside the corner of each slot for the mark's colour. More than one slot can be
  // marked at once, hence a list in slot order.
  static std::vector<int> MarkedSlots() {
    std::vector<int> slots;
    for (int i = 0; i < 6; ++i)
      if (Shows(Slot(i).left + 3, Slot(i).top + 3, kRect)) slots.push_back(i);
    return slots;
  }
  // The point lies below the slots, which end at 220, and inside the area of the result picture,
  // 213 to 587 across and 146 to 334 down. It therefore reads false while a result is showing,
  // even in group 0.
  static bool PanelShown() { return Shows(400, 300, kPage1); }
  // Gives an empty string when nothing has created the device file, so an empty result also stands
  // for "never written".
  std::string Disk() const { return ReadFile(Root() / "dev/DSK9"); }

  LogoProbe Probe() const { return LogoProbe(*m_logo); }

  CLogoDlg* m_logo = nullptr;
  const std::string m_background = Pattern(800 * 480 * 2, 1);
};

TEST_F(LogoTest, TheStoredNumberGivesTheGroupAndTheMark) {
  struct Case {
    int stored;
    BYTE group;
    std::vector<int> marked;
  };
  // Slot s of group g has the number 17 * g + s, with s from 0 to 5: 19 is 17 + 2, group 1 slot 2,
  // and 39 is 34 + 5, group 2 slot 5. 30 would be slot 13 of group 1, which does not exist, so it
  // falls back to group 0 without a mark.
  const Case cases[] = {
      {100, 0, {}},  // the default logo
      {3, 0, {3}},
      {19, 1, {2}},
      {39, 2, {5}},
      // Numbers of no slot: the card's logo, one between the groups' slots, ones out of range.
      {101, 0, {}},
      {30, 0, {}},
      {60, 0, {}},
      {-1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    OpenWithStored(c.stored);
    EXPECT_EQ(Probe().Group(), c.group);
    EXPECT_EQ(MarkedSlots(), c.marked);
    EXPECT_EQ(PanelShown(), c.group == 0) << "only group 0 draws the panel";
    Close();
  }
}

TEST_F(LogoTest, ApplyWritesTheMarkedLogoAndStoresItsNumber) {
  OpenWithStored(100);
  Touch(Slot(0));
  EXPECT_EQ(MarkedSlots(), std::vector<int>{0});
  EXPECT_EQ(Mcu(), Beep());
  Touch(kApply);
  // Slot 0 stores number 0 but its file is 0001.bin: the file number is the stored number plus
  // one.
  EXPECT_EQ(Disk(), Composed(m_background, Logo(1))) << "logo files are numbered from 1";
  EXPECT_EQ(g_nLogoIndex, 0);
  EXPECT_EQ(ConfigInt("logo"), 0);
  EXPECT_TRUE(Shows(kTipAt.x, kTipAt.y, kTip1));
  EXPECT_EQ(Mcu(), Beep());
  // The two steps add up to exactly 5000 ms, which pins the moment the result goes: still there at
  // 4999, gone one millisecond later.
  Advance(4999);
  EXPECT_TRUE(Shows(kTipAt.x, kTipAt.y, kTip1));
  Advance(1);
  EXPECT_TRUE(PanelShown()) << "the result goes after 5 seconds";
  EXPECT_FALSE(Shows(kTipAt.x, kTipAt.y, kTip1));
  EXPECT_EQ(MarkedSlots(), std::vector<int>{0});

  // With the file removed, a second write would create it again, so its absence proves that the
  // second apply wrote nothing.
  std::filesystem::remove(Root() / "dev/DSK9");
  Touch(kApply);
  EXPECT_FALSE(std::filesystem::exists(Root() / "dev/DSK9")) << "the logo last written is not written again";
}

TEST_F(LogoTest, AWriteTheDeviceRefusesShowsTheFailureAndKeepsTheStoredNumber) {
  OpenWithStored(3);
  // This file beside the device makes its writes fail until it is removed.
  std::ofstream(Root() / "dev/DSK9.fault") << "write";
  Touch(Slot(0));
  Touch(kApply);
  EXPECT_TRUE(Shows(kTipAt.x, kTipAt.y, kTip2));
  EXPECT_EQ(g_nLogoIndex, 3);
  EXPECT_EQ(ConfigInt("logo"), 3);
  // The applied number must stay at 3 as well. Were it moved to 0 by the failed write, the next
  // apply would count logo 0 as already written and skip it.
  EXPECT_EQ(Probe().Applied(), 3);

  std::filesystem::remove(Root() / "dev/DSK9.fault");
  Touch(kApply);
  EXPECT_TRUE(Shows(kTipAt.x, kTipAt.y, kTip1)) << "the same apply tries again";
  EXPECT_EQ(Disk(), Composed(m_background, Logo(1)));
  EXPECT_EQ(ConfigInt("logo"), 0);
}

TEST_F(LogoTest, GroupsStepAroundAndOnlyGroupZeroClearsTheMarks) {
  OpenWithStored(100);
  Touch(kNextGroup);
  EXPECT_EQ(Probe().Group(), 1);
  Touch(Slot(2));
  Touch(Slot(4));
  EXPECT_EQ(MarkedSlots(), (std::vector<int>{2, 4})) << "a tap in group 1 keeps the earlier mark";
  // Two slots are marked, but the selection is the one touched last: 17 + 4 = 21, whose file would
  // be 0022.bin.
  EXPECT_EQ(Probe().Selected(), 17 + 4);
  Touch(kApply);
  EXPECT_EQ(Disk(), "") << "logo 22 is not in the store: nothing written";
  EXPECT_TRUE(Shows(kTipAt.x, kTipAt.y, kTip2));
  // The centre of slot 2, (335, 157), lies under the failure picture, and the touch still selects
  // it. The 5 seconds then let that picture go before the next apply, which writes 17 + 2 = 19
  // from file 20.
  Touch(Slot(2));
  Advance(5000);
  Touch(kApply);
  EXPECT_EQ(Disk(), Composed(m_background, Logo(20)));
  EXPECT_EQ(ConfigInt("logo"), 19);
  Touch(kNextGroup);
  EXPECT_EQ(Probe().Group(), 2);
  // There are three groups, so the step after group 2 leads back to group 0.
  Touch(kNextGroup);
  EXPECT_EQ(Probe().Group(), 0);
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(MarkedSlots().empty()) << "the panel drawn again over the marks";
}

TEST_F(LogoTest, AButtonFiresOnlyWhenReleasedOverItself) {
  OpenWithStored(100);
  Touch(Slot(0));
  Mcu();
  const POINT apply = Centre(kApply);
  Press(apply.x, apply.y);
  EXPECT_TRUE(Shows(kApply.left + 3, kApply.top + 3, Down(1))) << "the last button's down picture";
  // The release point is outside the apply button, so the press is given up: the up picture
  // returns, with no beep and no write.
  Release(700, 300);
  EXPECT_TRUE(Shows(kApply.left + 3, kApply.top + 3, Up(1)));
  EXPECT_TRUE(Mcu().empty());
  EXPECT_FALSE(std::filesystem::exists(Root() / "dev/DSK9"));
  EXPECT_TRUE(Shows(kNextGroup.left + 3, kNextGroup.top + 3, Up(1))) << "every button shows the last one's pictures";
}

TEST_F(LogoTest, TheLeaveMessageClosesTheScreen) {
  OpenWithStored(100);
  Send(WM_USER_HIDEWINDOW);
  EXPECT_FALSE(m_logo->IsWindowVisible());
}

}  // namespace
}  // namespace settings_test
