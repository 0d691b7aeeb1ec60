// The mode command and the mode table as the MCU and the other windows see them: the exact
// bytes on the MCU's line, the broadcasts, which screen a mode shows and the mode that stands.
#include "shell/core/base/skin_records.h"
#include "shell/testing/phone_records.h"
#include "shell/testing/recording_home_fixture.h"
#include "skin/skin_doc.h"
#include "skin/testing/screen_probe.h"

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace home_test;

enum class Report { None, First, Last, Disc };

class HomeModes : public RecordingHomeFixture {
protected:
  // A main window opened anew: no mode yet, no icon highlighted, nothing shown or told.
  void Reset() {
    CloseHome();
    OpenHome();
  }
  // A tap on the window (it has no launcher here) takes a release left pending, as the next touch
  // after a mode switch does; what it tells the MCU goes.
  void TakePendingRelease() {
    const BOOL entered = g_bHomeEntered;
    g_bHomeEntered = TRUE;
    m_ui.Run([&] {
      m_home->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 300));
      m_home->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
    });
    g_bHomeEntered = entered;
    Mcu();
  }
  BOOL Releasing() const { return skin_test::ScreenProbe(*m_home).Releasing(); }
  // The phone program's call-ended record while the reverse gear is engaged, which shows the
  // navigation window again.
  void EndCallWhileReversing() {
    m_ui.Run([&] { m_home->SendMessage(WM_MCU_BACKSIGHT, 1); });
    SendRecord(m_ui, *m_home, Record(BT_TO_HOME_TYPE_HUNG));
  }
};

TEST_F(HomeModes, EveryModeReportsShowsAndHighlightsAsItsRowSays) {
  struct Row {
    std::vector<int> modes;
    Report report;
    bool screen;  // shows a screen of the shell
    bool highlight;
  } rows[] = {
      {{2, 11}, Report::Last, true, true},
      {{3, 9, 10, 12, 13, 15, 19, 20, 21, 22, 23}, Report::First, false, false},
      {{4, 6, 24, 26, 27, 33, 40, 41}, Report::First, false, true},
      {{5, 16, 28, 31, 32, 34, 35, 36, 37}, Report::First, true, true},
      {{7, 8, 18}, Report::First, true, false},
      {{25}, Report::Last, false, true},
      {{42, 43}, Report::Disc, true, false},
      {{0, 14, 17, 29, 30, 38, 39, 44, 100, 255, -1}, Report::None, false, false},
  };
  for (const Row& row : rows)
    for (int mode : row.modes) {
      SCOPED_TRACE("mode " + std::to_string(mode));
      Reset();
      Switch(mode);
      const Bytes report = row.report == Report::None   ? Bytes{}
                           : row.report == Report::Disc ? DiscCommand()
                                                        : ModeReport(mode);
      const auto& shown = m_home->m_shown;
      if (row.screen) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].mode, mode);
        EXPECT_EQ(shown[0].mcuBefore, row.report == Report::Last ? Bytes{} : report) << "reported before the screen";
        EXPECT_EQ(Mcu(), row.report == Report::Last ? report : Bytes{}) << "reported after the screen";
      } else {
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(Mcu(), report);
      }
      const bool enters = row.report != Report::None && mode != 42;
      EXPECT_EQ(Probe().Mode(), enters ? mode : 0);
      EXPECT_EQ(Probe().HighlightMode(), row.highlight ? mode : 0);
    }
}

TEST_F(HomeModes, TheCurrentModeOnlyRepeatsItsReport) {
  for (int mode : {2, 11, 34, 40}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Reset();
    Menu(mode);
    m_ui.Run([&] { m_home->m_shown.clear(); });
    Mcu();
    m_spy.Take();
    Menu(mode);
    EXPECT_EQ(Mcu(), ModeReport(mode));
    EXPECT_TRUE(m_home->m_shown.empty()) << "no screen changes";
    EXPECT_TRUE(m_spy.Take().empty()) << "no screen is told to leave";
  }
}

TEST_F(HomeModes, ModesEnteredOnlyOnceStopAfterTheirReportWhenEnteredAgain) {
  struct Case {
    int mode;
    Bytes again;  // what the MCU gets on the second switch
    bool shownAgain;
  } cases[] = {
      {34, ModeReport(34), false}, {2, Bytes{}, false},  // the radio reports last: nothing
      {5, ModeReport(5), false},   {11, ModeReport(11), true}, {37, ModeReport(37), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    Reset();
    Switch(c.mode);
    m_ui.Run([&] { m_home->m_shown.clear(); });
    Mcu();
    Switch(c.mode);
    const auto& shown = m_home->m_shown;
    const Bytes all = shown.empty() ? Mcu() : Join({shown[0].mcuBefore, Mcu()});
    EXPECT_EQ(all, c.again);
    EXPECT_EQ(shown.size(), c.shownAgain ? 1u : 0u);
  }
}

TEST_F(HomeModes, TheMenuCommandTellsTheScreensToLeaveAsTheNewModeNeeds) {
  using Note = Spy::Note;
  struct Case {
    int mode;
    std::vector<Note> notes;
    Bytes mcu;
  } cases[] = {
      {11, {{WM_USER_HIDEWINDOW, 11}}, ModeReport(11)},
      {3, {{WM_USER_HIDEWINDOW, 3}}, ModeReport(3)},
      {1, {{WM_USER_HIDEWINDOW, 1}}, ModeReport(1)},
      {25, {{WM_USER_HIDEWINDOW, 0}}, ModeReport(25)},
      {6, {}, ModeReport(6)},  // the media modes keep the media browser's screens
      {26, {}, ModeReport(26)},
      {43, {{MSG_HOME_TO_BT_HIDE_MAIN, 0}}, DiscCommand()},
      {42, {}, DiscCommand()},
      {17, {{WM_USER_HIDEWINDOW, 17}}, {}},  // a number without a case still clears the screens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    Reset();
    TakePendingRelease();
    ASSERT_FALSE(Releasing());
    Menu(c.mode);
    const auto& shown = m_home->m_shown;
    EXPECT_EQ(shown.empty() ? Mcu() : Join({shown[0].mcuBefore, Mcu()}), c.mcu);
    EXPECT_EQ(m_spy.Take(), c.notes);
    const bool leavesForNewMode = c.mode != 1 && c.mode != 25 && c.mode != 42 && c.mode != 43;
    EXPECT_EQ(Releasing(), leavesForNewMode ? TRUE : FALSE);
  }
}

TEST_F(HomeModes, NavigationIsReportedBeforeTheScreensAreToldToLeave) {
  m_spy.m_onNote = [&](const Spy::Note&) { EXPECT_EQ(Mcu(), ModeReport(25)); };
  Menu(25);
  EXPECT_EQ(m_spy.Take().size(), 1u);
  EXPECT_EQ(Probe().Mode(), 25);
  EXPECT_TRUE(g_bHomeEntered);
}

TEST_F(HomeModes, ShowingTheNavigationWindowStartsItsTimerInEveryMode) {
  ASSERT_TRUE(kPlaysThePhoneProgram);
  for (int mode : {25, 11}) {
    Menu(mode);
    m_ui.Run([&] { m_home->m_timers.clear(); });
    EndCallWhileReversing();
    m_ui.Advance(500);
    EXPECT_EQ(m_home->m_timers, std::vector<UINT_PTR>{7});
  }
}

TEST_F(HomeModes, TheLoadingRecordIsBuiltAfterAnyModeButARepeatedOnlyOnceMode) {
  const auto file = m_line.Root() / "ResidentFlash2/app/UI800480/loading/loading.xml";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "<skin><loading><background>\\bg.bmp</background></loading></skin>";
  for (int mode : {44, 3}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Switch(mode);
    EXPECT_NE(g_pLoadingSkin, nullptr);
    DeleteSkinRecord(g_pLoadingSkin);
  }
  Switch(34);
  DeleteSkinRecord(g_pLoadingSkin);
  Switch(34);
  EXPECT_EQ(g_pLoadingSkin, nullptr) << "the repeated mode stops after its report";
  delete g_pSkinDoc;
  g_pSkinDoc = nullptr;
}

// A modal screen of the shell: it runs its own loop until a mode command tells it to leave.
class CModalScreen : public CDialog {
public:
  explicit CModalScreen(CWnd* pParent) : CDialog(4242, pParent) {}

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER_HIDEWINDOW) EndDialog(IDCANCEL);
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

TEST_F(HomeModes, AModeEnteredFromInsideAModalScreenStandsWhenTheScreenCloses) {
  m_home->m_onScreen = [&](int mode) {
    if (mode != 34) return;
    // The MCU answers a key pressed on the calendar with the settings mode, while it is open.
    m_home->PostMessage(WM_MCU_MENU, 11);
    CModalScreen screen(m_home.get());
    screen.DoModal();
  };
  Menu(34);
  ASSERT_EQ(m_home->m_shown.size(), 2u);
  EXPECT_EQ(m_home->m_shown[0].mode, 34);
  EXPECT_EQ(m_home->m_shown[1].mode, 11);
  EXPECT_EQ(Join({m_home->m_shown[0].mcuBefore, m_home->m_shown[1].mcuBefore, Mcu()}),
            Join({ModeReport(34), ModeReport(11)}));
  EXPECT_EQ(Probe().Mode(), 11);
  EXPECT_EQ(Probe().HighlightMode(), 11);
}

}  // namespace
