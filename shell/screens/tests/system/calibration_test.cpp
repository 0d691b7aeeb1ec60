// The touch calibration on the manual clock with the touch panel stand-in: five crosses, each
// taken from sixteen steady raw samples polled every 50 ms, the registry text and the driver's
// calibration at the end; and the prompt that asks the main window for it.
#include <touch.h>
#include "hu/touch_panel.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/system/TouchCaliDlg.h"
#include "shell/screens/system/TouchCalibration.h"
#include "shell/screens/system/TouchTipDlg.h"
#include "shell/testing/system_fixture.h"
#include "shell/testing/system_probes.h"
#include "skin/skin_doc.h"

#include <vector>

namespace system_test {
namespace {

using hu::device::TouchCalibrationPoint;
using hu::device::TouchSample;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
const Bytes kHomeKey = McuFrame(COM_CPU_TO_MCU_KEY, {1, 13});
// The key stands apart from its value so that a test can write the same key with no value or a
// malformed one.
const std::string kTouchKey = "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\TOUCH]\n";
// Raw x,y pairs in target order: centre, top left, bottom left, bottom right, top right. Each pair
// is followed by a space, the last one too.
const std::string kStored = "\"CalibrationData\"=\"2048,2048 400,400 400,3700 3700,3700 3700,400 \"\n";

// The raw points a person's five touches give, in target order.
constexpr POINT kRaw[5] = {{2050, 2040}, {395, 410}, {405, 3690}, {3710, 3705}, {3690, 398}};

// Runs the screen without a real panel: a test queues raw samples, taps to start the sampling and
// advances the clock one poll at a time, then looks at the crosses, the registry text and the
// installed points.
class Calibration : public SystemFixture {
protected:
  void SetUp() override {
    SystemFixture::SetUp();
    // The calibration is a global, so what an earlier test left in it is cleared before the
    // registry text is written and a screen opened.
    g_TouchCali = {};
    WriteTexts(
        "[touchcali]\ntouchtitle=Touch calibration\ntouchtip=Tap the centre of each cross\n"
        "touched=Calibration done\n");
    WriteRegistry(kTouchKey + kStored);
  }
  void TearDown() override {
    // The screen is made here with new and not through Open, so the fixture destroys it itself,
    // ahead of the base's teardown. After a test that closed it already this does nothing.
    CloseCalibration();
    SystemFixture::TearDown();
  }

  // The tests pass mode 1 where points are to be checked against the stored calibration, and 0
  // elsewhere. m_cali is overwritten, so an earlier screen has to be closed first.
  void OpenCalibration(int mode) {
    m_ui.Run([&] {
      m_cali = new CTouchCaliDlg(mode, nullptr);
      m_cali->Create(IDD_TOUCHCALI, nullptr);
    });
  }
  // The window is destroyed before its object is deleted, both on the interface's thread. Clearing
  // the pointer makes a second call harmless.
  void CloseCalibration() {
    if (!m_cali) return;
    m_ui.Run([&] {
      m_cali->DestroyWindow();
      delete m_cali;
    });
    m_cali = nullptr;
  }
  void SendToCalibration(UINT message) {
    m_ui.Run([&] { m_cali->SendMessage(message); });
  }
  bool Ended() { return !Visible(m_cali); }

  // A person holding the pen on the cross: the panel gives samples at the raw point, and the
  // screen polls it every 50 ms from the press on.
  void Hold(POINT raw, int samples = 16) {
    // All samples are equal, which is what makes the point steady. They are queued before the tap
    // because the polling starts with the press.
    std::vector<TouchSample> queue(samples, TouchSample{TouchSampleValidFlag | TouchSampleDownFlag,
                                                        static_cast<int>(raw.x), static_cast<int>(raw.y)});
    ASSERT_TRUE(hu::device::QueueTouchSamples(queue));
    // The tap only starts the sampling; its place does not matter, since the point is taken from
    // the queued raw samples. (400, 300) is on none of the crosses.
    Tap(400, 300);
  }
  // Advances poll by poll, so that each timer tick is handled before the clock moves on to the
  // next.
  void Polls(int n) {
    for (int i = 0; i < n; ++i) Advance(TOUCH_CALI_POLL_MS);
  }
  // The cross of target t is on the screen: its centre and both arms' ends are white.
  static bool CrossAt(int t) {
    const int x = g_anCaliScreenX[t], y = g_anCaliScreenY[t];
    // The first cross has arms of its own: 14 across and 20 down, against 15 and 18 for the other
    // four. With its centre at (400, 240) the ends probed are x 386 and 414, y 220 and 260. The
    // pixel 3 right and 3 below the centre must be black, which tells a cross from a white block.
    const int armX = t == 0 ? 14 : 15, armY = t == 0 ? 20 : 18;
    return Shows(x, y, kWhite) && Shows(x - armX, y, kWhite) && Shows(x + armX, y, kWhite) &&
           Shows(x, y - armY, kWhite) && Shows(x, y + armY, kWhite) && Shows(x + 3, y + 3, kBlack);
  }
  static bool NoCrossAt(int t) { return Shows(g_anCaliScreenX[t], g_anCaliScreenY[t], kBlack); }
  static bool TextIn(const RECT& r) {
    return AnyPixel(r, [](uint32_t p) { return p != Pixel(kBlack); });
  }

  CalibrationProbe Probe() const { return CalibrationProbe(*m_cali); }

  CTouchCaliDlg* m_cali = nullptr;
};

TEST_F(Calibration, AFullRunStoresTheRegistryTextAndInstallsTheFivePoints) {
  OpenCalibration(0);
  EXPECT_TRUE(CrossAt(0));
  EXPECT_TRUE(TextIn(RECT{100, 50, 400, 85})) << "the title";
  EXPECT_TRUE(TextIn(RECT{100, 90, 500, 125})) << "the tip";
  for (int t = 0; t < 5; ++t) {
    SCOPED_TRACE(t);
    Hold(kRaw[t]);
    // Each poll takes one sample, so after fifteen the last group of four is still one short and
    // the cross must not have moved.
    Polls(15);
    EXPECT_TRUE(CrossAt(t)) << "four steady groups of four samples take sixteen polls";
    Polls(1);
    EXPECT_TRUE(NoCrossAt(t));
    // The fifth target has no successor, and t + 1 would index past the last cross.
    if (t < 4) { EXPECT_TRUE(CrossAt(t + 1)); }
  }
  EXPECT_TRUE(TextIn(RECT{350, 200, 700, 240})) << "done";
  EXPECT_NE(Registry().find("\"CalibrationData\"=\"2050,2040 395,410 405,3690 3710,3705 3690,398 \""),
            std::string::npos)
      << Registry();
  // Each point is the cross's screen x and y followed by the raw x and y taken for it.
  EXPECT_EQ(hu::device::InstalledTouchCalibration(), (std::vector<TouchCalibrationPoint>{{400, 240, 2050, 2040},
                                                                                         {80, 48, 395, 410},
                                                                                         {80, 432, 405, 3690},
                                                                                         {720, 432, 3710, 3705},
                                                                                         {720, 48, 3690, 398}}));
  // Five touches were made by now, yet the calibration sends the MCU nothing for them, not even a
  // beep.
  EXPECT_TRUE(Mcu().empty());
  Tap(400, 240);
  // The release finds the screen gone: it reaches whatever lies under it.
  EXPECT_EQ(Mcu(), kHomeKey) << "the next press goes home";
  EXPECT_TRUE(Ended());
}

TEST_F(Calibration, ThePanelIsPolledFromATimerSoTheScreenStillAnswers) {
  OpenCalibration(0);
  Hold(kRaw[0]);
  // One millisecond short of the first poll, so all sixteen samples are still queued; the next
  // millisecond takes exactly one.
  Advance(TOUCH_CALI_POLL_MS - 1);
  EXPECT_EQ(hu::device::QueuedTouchSamples().size(), 16u) << "no poll within the first 50 ms";
  Advance(1);
  EXPECT_EQ(hu::device::QueuedTouchSamples().size(), 15u);
  Tap(400, 300);  // a second press while a point is sampled starts nothing
  // 16 - 1 - 3 leaves 12 samples. If the second press had started another round of polling, more
  // would be gone.
  Polls(3);
  EXPECT_EQ(hu::device::QueuedTouchSamples().size(), 12u);

  SendToCalibration(WM_USER_BACKSIGHT);
  EXPECT_TRUE(Ended()) << "reverse gear ends it at once, in the middle of a point";
  // Twelve samples are still waiting, so a timer left running would show as a smaller count.
  Polls(20);
  EXPECT_EQ(hu::device::QueuedTouchSamples().size(), 12u) << "and the polling with it";
  EXPECT_NE(Registry().find(kStored), std::string::npos) << "nothing saved";
  EXPECT_FALSE(hu::device::InstalledTouchCalibration());
}

TEST_F(Calibration, APressWithoutASteadyPointGivesUpAfterTwoHundredPolls) {
  OpenCalibration(0);
  Tap(400, 300);  // nothing comes from the panel
  // The limit is 200 polls of 50 ms, 10 s in all. The screen must still be sampling after the
  // 199th.
  Polls(199);
  EXPECT_TRUE(Probe().Sampling());
  Polls(1);
  EXPECT_FALSE(Probe().Sampling()) << "about ten seconds";
  EXPECT_TRUE(CrossAt(0));
  Hold(kRaw[0]);
  Polls(16);
  EXPECT_TRUE(CrossAt(1)) << "the next press takes the point";
}

TEST_F(Calibration, CheckedAgainstTheStoredCalibrationAPointFarFromItIsRefused) {
  OpenCalibration(1);
  // The stored centre is 2048,2048, and 81 off on a single axis is enough for a refusal.
  Hold(POINT{2048 + 81, 2048});
  Polls(16);
  EXPECT_FALSE(Probe().Sampling());
  EXPECT_TRUE(CrossAt(0)) << "refused: 81 from the stored point";
  // The limit of 80 is inclusive and applies to each axis by itself: this point is 80 off on both,
  // about 113 in a straight line, and is still taken.
  Hold(POINT{2048 + 80, 2048 - 80});
  Polls(16);
  EXPECT_TRUE(CrossAt(1));
}

// Without a usable stored calibration every stored point would be (0, 0), and a check against
// them could never be passed: the points are then taken as they come.
TEST_F(Calibration, CheckedWithNothingUsableStoredEveryPointIsTaken) {
  // Two unusable cases: no value at all, and 300 digits without a comma, which hold no x,y pair.
  const std::string stored[] = {"", "\"CalibrationData\"=\"" + std::string(300, '7') + "\"\n"};
  for (const std::string& value : stored) {
    SCOPED_TRACE(value.size());
    // The first pass leaves a finished calibration in the global; without this reset the second
    // pass could be checked against it.
    g_TouchCali = {};
    WriteRegistry(kTouchKey + value);
    OpenCalibration(1);
    for (int t = 0; t < 5; ++t) {
      Hold(kRaw[t]);
      Polls(16);
    }
    // Targets count from 0, so 5 is one past the last.
    EXPECT_EQ(Probe().Target(), 5) << "all five taken";
    EXPECT_EQ(hu::device::InstalledTouchCalibration()->size(), 5u);
    CloseCalibration();
  }
}

TEST_F(Calibration, ARepaintShowsTheCrossOfTheCurrentTarget) {
  OpenCalibration(0);
  for (int t = 0; t < 2; ++t) {
    Hold(kRaw[t]);
    Polls(16);
  }
  // Invalidate marks the whole window and UpdateWindow paints it at once, so the pixels below come
  // from a full repaint and not from the drawing done when the target changed.
  m_ui.Run([&] {
    m_cali->Invalidate();
    m_cali->UpdateWindow();
  });
  EXPECT_TRUE(CrossAt(2));
  EXPECT_TRUE(NoCrossAt(0)) << "not the first cross again: a point taken now belongs to the third target";
}

// The prompt of the calibration mode.
constexpr COLORREF kTipScreen = RGB(40, 40, 50);
constexpr COLORREF kBarColor = RGB(60, 70, 80);
constexpr COLORREF kTextColor = RGB(90, 100, 110);
constexpr RECT kCalibrate{200, 330, 380, 392};
constexpr RECT kCancel{420, 330, 600, 392};
constexpr COLORREF kCalibrateUp = RGB(10, 200, 10), kCalibrateDown = RGB(10, 10, 200);
constexpr COLORREF kCancelUp = RGB(200, 10, 10), kCancelDown = RGB(200, 200, 10);

// Gives the prompt a skin with three buttons although it keeps two, and opens it hidden; each test
// shows it.
class CalibrationTip : public SystemFixture {
protected:
  void SetUp() override {
    SystemFixture::SetUp();
    TestSkin(Root(), "touchtip", "touchtip")
        .Image("title", 800, 480, kTipScreen)
        .Image("bar", 760, 300, kBarColor)
        .Image("text", 460, 80, kTextColor)
        .Button("calibrate", 26000, kCalibrate, kCalibrateUp, kCalibrateDown)
        .Button("cancel", 26001, kCancel, kCancelUp, kCancelDown)
        .Button("third", 26002, RECT{620, 330, 700, 392}, kCancelUp, kCancelDown)
        .Write();
    // The record has to stand before the dialog is opened on the next line.
    ASSERT_TRUE(BuildSkinRecord(g_pTouchTipSkin));
    m_tip = Open<CTouchTipDlg>(IDD_TOUCHTIP);
  }
  void TearDown() override {
    SystemFixture::TearDown();
    DeleteSkinRecord(g_pTouchTipSkin);
  }
  CTouchTipDlg* m_tip = nullptr;
};

TEST_F(CalibrationTip, ShowsItsPanelAndButtonsAndCalibrateAsksTheMainWindow) {
  m_ui.Run([&] { m_tip->ShowWindow(SW_SHOW); });
  EXPECT_TRUE(Shows(210, 340, kCalibrateUp));
  EXPECT_TRUE(Shows(430, 340, kCancelUp));
  EXPECT_TRUE(Shows(175, 155, kTextColor));
  // The third button would cover x 620 to 700 in the cancel button's colours, so its absence shows
  // at (630, 340).
  EXPECT_FALSE(Shows(630, 340, kCancelUp)) << "the prompt keeps two buttons";
  Tap(250, 350);
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_BEEP));
  EXPECT_EQ(m_spy.Take(WM_USER_TOUCHCALI).size(), 1u);
  EXPECT_FALSE(Visible()) << "it ends itself";
}

TEST_F(CalibrationTip, CancelAndTheHomeTitleButtonSendTheHomeKey) {
  m_ui.Run([&] { m_tip->ShowWindow(SW_SHOW); });
  // Cancel sends the home key but leaves the prompt on the screen: the title button tapped next is
  // still answered, and only the reverse gear message at the end hides it.
  Tap(450, 350);
  EXPECT_EQ(Mcu(), Join({McuFrame(COM_CPU_TO_MCU_BEEP), kHomeKey}));
  Tap(740, 30);
  EXPECT_EQ(Mcu(), Join({McuFrame(COM_CPU_TO_MCU_BEEP), kHomeKey}));
  EXPECT_TRUE(m_spy.Take(WM_USER_TOUCHCALI).empty());
  Send(WM_USER_BACKSIGHT);
  EXPECT_FALSE(Visible());
}

}  // namespace
}  // namespace system_test
