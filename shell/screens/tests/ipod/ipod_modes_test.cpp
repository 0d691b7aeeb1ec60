// The iPod screen in the main window's modes: made on the first entry of either iPod mode and
// kept, its page switched by the later entries, hidden and not destroyed by another mode.
#include "ipod_fixture.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/home/HomeDlg.h"
#include "shell/testing/home_fixture.h"
#include "skin/skin_doc.h"

namespace ipod_test {
namespace {

class IpodModes : public home_test::HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    WriteIpodSkin(m_line.Root());
    Open();
    m_ui.Run([&] { m_home->KillTimer(1); });  // as if the MCU had answered the start poll
    m_line.Drain();
  }
  void TearDown() override {
    HomeFixture::TearDown();
    DeleteSkinRecord(g_pIpodSkin);
  }
  void Menu(int mode) {
    m_home->PostMessage(WM_MCU_MENU, mode);
    m_ui.Idle();
  }
  bool ListPageShown() { return At(ButtonPoint(9).x, ButtonPoint(9).y) == Pixel(ButtonUp(9)); }
};

TEST_F(IpodModes, MadeOnceItsPageFollowsTheModeAndAnotherModeOnlyHidesIt) {
  Menu(MODE_IPOD_LIST);
  CDlgIpod* ipod = Probe().IpodScreen();
  ASSERT_NE(ipod, nullptr);
  EXPECT_TRUE(ipod->IsWindowVisible());
  EXPECT_FALSE(ListPageShown()) << "a new screen starts on the play page; the MCU asks for the list";
  EXPECT_EQ(m_line.Drain(), Join({McuFrame(COM_CPU_TO_MCU_MODE, {8}), McuFrame(COM_CPU_TO_MCU_MODE, {7})}))
      << "the mode, then the screen's own iPod mode";
  Menu(MODE_IPOD_PLAY);
  Menu(MODE_IPOD_LIST);
  EXPECT_TRUE(ListPageShown());
  Menu(MODE_RADIO);
  EXPECT_EQ(Probe().IpodScreen(), ipod) << "kept";
  EXPECT_FALSE(ipod->IsWindowVisible());
  Menu(MODE_IPOD_PLAY);
  EXPECT_EQ(Probe().IpodScreen(), ipod);
  EXPECT_TRUE(ipod->IsWindowVisible());
  EXPECT_FALSE(ListPageShown());
  Menu(MODE_HOME);
  EXPECT_FALSE(ipod->IsWindowVisible());
  Menu(MODE_IPOD_LIST);
  EXPECT_TRUE(ipod->IsWindowVisible()) << "the list page's request shows it";
  EXPECT_TRUE(ListPageShown());
}

}  // namespace
}  // namespace ipod_test
