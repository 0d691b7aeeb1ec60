// The radio screen's touches as the MCU hears them: the exact key frames and beeps on the line,
// taps against holds on the manual clock.
#include "radio_fixture.h"
#include "shell/core/base/ShellModes.h"

namespace radio_test {
namespace {

// Opens and fills the radio screen, then empties the MCU line, so a test sees just the frames its
// own touches cause. Mcu() takes what it returns off the line, so a bare call discards frames.
// Presets count from 0 here, while their keys count from 1.
class RadioTouch : public RadioFixture {
protected:
  void SetUp() override {
    RadioFixture::SetUp();
    OpenRadio();
    Fill();
    Mcu();
  }
  void PressAt(POINT p) { Press(p.x, p.y); }
  void ReleaseAt(POINT p) { Release(p.x, p.y); }
  bool Highlighted(int preset) {
    return At(PresetCell(preset).left + 1, PresetCell(preset).top + 1) == Pixel(kFreqBar);
  }
};

// Index 3 recalls with key 3 + 1 = 4. Presets send the key before the beep, the other way round
// from the buttons below.
TEST_F(RadioTouch, APresetTapSendsItsKeyThenBeepsAndTakesTheHighlight) {
  Touch(PresetPoint(3));
  EXPECT_EQ(Mcu(), Join({RadioKey(4), KeyBeep()}));
  EXPECT_TRUE(Highlighted(3));
  EXPECT_FALSE(Highlighted(0));
}

TEST_F(RadioTouch, APresetHeldOneSecondStoresAtTheMarkThenRecallsWithoutASecondBeep) {
  PressAt(PresetPoint(1));
  EXPECT_TRUE(Highlighted(1)) << "the cell under the finger";
  Advance(999);
  EXPECT_TRUE(Mcu().empty());
  Advance(1);
  // A store key lies 7 above the index, 1 + 7 = 8; the recall on the release is 1 + 1 = 2.
  EXPECT_EQ(Mcu(), Join({RadioKey(8), KeyBeep()})) << "the store and its beep at the mark";
  ReleaseAt(PresetPoint(1));
  EXPECT_EQ(Mcu(), RadioKey(2));
}

TEST_F(RadioTouch, ATapOnTheCurrentPresetDoesNothing) {
  PressAt(PresetPoint(0));
  // Held past the one-second mark, so this rules out the store as well as the recall.
  Advance(2000);
  ReleaseAt(PresetPoint(0));
  EXPECT_TRUE(Mcu().empty());
  EXPECT_TRUE(Highlighted(0));
}

// A preset that the finger has just chosen is the current one: tapped again, short or held, it
// sends nothing.
TEST_F(RadioTouch, ATapOnThePresetJustChosenDoesNothing) {
  Touch(PresetPoint(3));
  Mcu();
  Touch(PresetPoint(3));
  EXPECT_TRUE(Mcu().empty());
  PressAt(PresetPoint(3));
  Advance(2000);
  ReleaseAt(PresetPoint(3));
  EXPECT_TRUE(Mcu().empty());
  EXPECT_TRUE(Highlighted(3));
}

TEST_F(RadioTouch, ReleasingOutsideThePressedPresetSendsNothingMore) {
  PressAt(PresetPoint(4));
  ReleaseAt(PresetPoint(5));
  Advance(2000);
  EXPECT_TRUE(Mcu().empty());
  EXPECT_FALSE(Highlighted(4)) << "back to its plain look";
  EXPECT_TRUE(Highlighted(0)) << "the current preset keeps the highlight";
}

// The store goes to the preset under the finger even when a report changes the current one
// during the hold.
TEST_F(RadioTouch, AReportDuringAHoldDoesNotChangeWhichPresetIsStored) {
  PressAt(PresetPoint(2));
  Advance(500);
  FromMcu({ShortReport(0)});
  // The report must not restart the hold: 500 + 500 ms reaches the mark, and the key is 2 + 7 = 9.
  Advance(500);
  EXPECT_EQ(Mcu(), Join({RadioKey(9), KeyBeep()}));
  ReleaseAt(PresetPoint(2));
  EXPECT_EQ(Mcu(), RadioKey(3));
}

// The length of the press is judged at the release, with 300 ms as the limit: 299 sends key 23,
// 300 sends key 22. Unlike on a preset, reaching the mark does nothing by itself.
TEST_F(RadioTouch, ScanSearchesOnATapAndStoresTheStationsWhenHeld) {
  const POINT scan = ButtonPoint(kScan);
  PressAt(scan);
  EXPECT_EQ(At(scan.x, scan.y), Pixel(ButtonDown(kScan)));
  Advance(299);
  ReleaseAt(scan);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), RadioKey(23)}));
  EXPECT_EQ(At(scan.x, scan.y), Pixel(ButtonUp(kScan)));
  PressAt(scan);
  Advance(300);
  EXPECT_TRUE(Mcu().empty()) << "nothing on the press nor at the mark";
  ReleaseAt(scan);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), RadioKey(22)}));
}

// The limit is 1000 ms here, not scan's 300: 999 ms still steps forward with key 21, 1000 ms seeks
// with key 20.
TEST_F(RadioTouch, ForwardAndBackwardStepOnATapAndSeekWhenHeld) {
  struct Case {
    int button;
    uint64_t heldMs;
    BYTE key;
  } cases[] = {{kForward, 999, 21}, {kForward, 1000, 20}, {kBackward, 0, 19}, {kBackward, 1500, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " held " + std::to_string(c.heldMs));
    PressAt(ButtonPoint(c.button));
    Advance(c.heldMs);
    ReleaseAt(ButtonPoint(c.button));
    EXPECT_EQ(Mcu(), Join({KeyBeep(), RadioKey(c.key)}));
  }
}

TEST_F(RadioTouch, OtherButtonsFireOnThePressOnceTheirDownImageWasSeen) {
  struct Case {
    int button;
    Bytes frame;
  } cases[] = {{kSeekDown, RadioKey(18)},
               {kSeekUp, RadioKey(20)},
               {kLocButton, RadioKey(24)},
               {kStButton, RadioKey(25)},
               {kAudio, McuFrame(COM_CPU_TO_MCU_KEY, {1, 0x22})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The test does not advance the clock here; the 50 ms pass inside the press, while the down
    // image shows. When PressAt returns, the frames are out and the up image is back, so the
    // release has nothing left to send.
    const uint64_t before = hu::clock::NowMs();
    PressAt(ButtonPoint(c.button));
    EXPECT_EQ(hu::clock::NowMs() - before, 50u);
    EXPECT_EQ(Mcu(), Join({KeyBeep(), c.frame}));
    EXPECT_EQ(At(ButtonPoint(c.button).x, ButtonPoint(c.button).y), Pixel(ButtonUp(c.button)));
    ReleaseAt(ButtonPoint(c.button));
    EXPECT_TRUE(Mcu().empty());
  }
}

TEST_F(RadioTouch, TheBandButtonCyclesAtOnceAndSendsTheNewBand) {
  // The key is 13 plus the band. From band 0 the first tap sends 14, band 4 sends 17, the fifth
  // tap wraps to 13 and the sixth ends on band 1.
  for (BYTE key : {14, 15, 16, 17, 13, 14}) {
    Touch(ButtonPoint(kBandButton));
    EXPECT_EQ(Mcu(), Join({KeyBeep(), RadioKey(key)}));
  }
  EXPECT_EQ(Probe().Band(), 1);
}

// With no band reported yet the band button repeats the last key, zero before any: a key frame
// of two bytes whatever their values.
TEST_F(RadioTouch, BeforeAnyBandTheBandButtonRepeatsTheLastKey) {
  m_ui.Run([&] { Probe().SetBand(-1); });
  Touch(ButtonPoint(kBandButton));
  EXPECT_EQ(Mcu(), Join({KeyBeep(), RadioKey(0)}));
  Touch(ButtonPoint(kLocButton));
  Touch(ButtonPoint(kBandButton));
  // The line was not emptied between the two touches, so both show: the first makes 24 the last
  // key and the band button repeats it.
  EXPECT_EQ(Mcu(), Join({KeyBeep(), RadioKey(24), KeyBeep(), RadioKey(24)}));
}

TEST_F(RadioTouch, TheStereoKeyIsNotSentOnTheAmBands) {
  // Band 3 is AM, with its frequencies in kHz. The button still beeps there; just its key is held
  // back.
  FromMcu({Report(1, 3, 0, {531, 531, 603, 801, 1008, 1215, 1440})});
  Touch(ButtonPoint(kStButton));
  EXPECT_EQ(Mcu(), KeyBeep());
  FromMcu({Report(1, 2, 0, kFm1)});
  Touch(ButtonPoint(kStButton));
  EXPECT_EQ(Mcu(), Join({KeyBeep(), RadioKey(25)}));
}

TEST_F(RadioTouch, TitleButtonsFireOnThePress) {
  Press(740, 30);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), McuFrame(COM_CPU_TO_MCU_KEY, {1, 13})})) << "home";
  Release(740, 30);
  Press(60, 30);
  EXPECT_EQ(Mcu(), KeyBeep()) << "back does nothing more";
  Release(60, 30);
}

TEST_F(RadioTouch, NoTouchCountsWhileReversing) {
  g_bBacksight = TRUE;
  Touch(PresetPoint(3));
  Touch(ButtonPoint(kSeekUp));
  EXPECT_TRUE(Mcu().empty());
  g_bBacksight = FALSE;
  Touch(PresetPoint(3));
  // Key 4 also shows that the ignored tap did not make preset 3 current, since a tap on the
  // current preset sends nothing.
  EXPECT_EQ(Mcu(), Join({RadioKey(4), KeyBeep()}));
}

// The leave message ends a press: no hold fires for a screen that has gone, and nothing it
// pressed stays down for the next showing.
TEST_F(RadioTouch, LeavingDuringAHoldStoresNothingAndLeavesNothingPressed) {
  PressAt(PresetPoint(2));
  Advance(600);
  Send(WM_USER_HIDEWINDOW, MODE_HOME);
  EXPECT_FALSE(m_radio->IsWindowVisible());
  Advance(2000);
  EXPECT_TRUE(Mcu().empty()) << "no preset stored after the screen went";

  m_ui.Run([&] { m_radio->ShowWindow(SW_SHOW); });
  PressAt(ButtonPoint(kScan));
  Send(WM_USER_HIDEWINDOW, MODE_HOME);
  // Well past scan's 300 ms: if the old press survived the hiding, the next tap would count as
  // held and send key 22.
  Advance(1000);
  m_ui.Run([&] { m_radio->ShowWindow(SW_SHOW); });
  EXPECT_EQ(At(ButtonPoint(kScan).x, ButtonPoint(kScan).y), Pixel(ButtonUp(kScan)));
  Touch(ButtonPoint(kScan));
  EXPECT_EQ(Mcu(), Join({KeyBeep(), RadioKey(23)})) << "a scan tap, not a held scan";
  Touch(PresetPoint(2));
  EXPECT_EQ(Mcu(), Join({RadioKey(3), KeyBeep()}));
}

}  // namespace
}  // namespace radio_test
