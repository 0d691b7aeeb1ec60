// The audio page: its sliders and levels from the shared state, what a drag sends on every step,
// the presets, the MCU's reports (hostile ones too), closing by hand and by itself.
#include "audio_fixture.h"
#include "shell/core/base/ShellModes.h"

namespace audio_test {
namespace {

class AudioPage : public AudioFixture {};

// The thumb's left edge travels 293 - 19 = 274 pixels from 335. Fader 3 of 14 gives 58 whole
// pixels, so 393; volume 5 of 40 gives 34, so 369. The levels of the other four sliders count from
// the middle, 7.
TEST_F(AudioPage, SlidesInWithTheSharedValuesAndTellsTheMcuThatItShows) {
  g_McuSettings[MCU_SETTING_TONE_B] = 0;
  g_McuSettings[MCU_SETTING_TONE_A] = 14;
  g_McuSettings[MCU_SETTING_FADER] = 3;
  StoreVolume(5);
  OpenPage(FALSE, 1);
  EXPECT_EQ(Mcu(), SystemKey(0x22));
  struct Case {
    Slider slider;
    int thumbLeft;
    COLORREF sign;
    int digit;
  } cases[] = {{kToneB, 335, kSub, 7},           // 0: the far left, -7
               {kToneA, 609, kPlus, 7},          // 14: the far right, +7
               {kVolume, 369, Digit(0), 5},      // 5 shows 05
               {kBalance, 472, CLR_INVALID, 0},  // 7: the middle shows 0 without a sign
               {kFader, 393, kRear, 4}};         // 3: rear 4
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    EXPECT_EQ(ThumbLeft(c.slider), c.thumbLeft);
    EXPECT_TRUE(ShowsLevel(c.slider, c.sign, c.digit));
  }
  // Sampled near the track's top edge, clear of both thumbs: tone A's stands at 609, tone B's at
  // 335.
  EXPECT_EQ(At(340, kPlaces[kToneA].trackTop + 2), Pixel(kFill)) << "the fill up to the thumb";
  EXPECT_EQ(At(620, kPlaces[kToneB].trackTop + 2), Pixel(kTrack));
}

// Volume 0 leaves the tens cell empty, while 5 shows 05. Balance 10 is right 3, fader 12 is front
// 5 and balance 1 is left 6, each counted from 7.
TEST_F(AudioPage, VolumeNoughtShowsOneDigitAndBalanceAndFaderTheirSides) {
  StoreVolume(0);
  g_McuSettings[MCU_SETTING_BALANCE] = 10;
  g_McuSettings[MCU_SETTING_FADER] = 12;
  OpenPage(FALSE, 1);
  EXPECT_TRUE(ShowsLevel(kVolume, CLR_INVALID, 0));
  EXPECT_TRUE(ShowsLevel(kBalance, kRight, 3));
  EXPECT_TRUE(ShowsLevel(kFader, kFront, 5));
  // Changed behind the page's back, without a message, so only the next showing can pick it up.
  g_McuSettings[MCU_SETTING_BALANCE] = 1;
  Send(WM_USER_HIDEWINDOW, MODE_HOME);
  ShowAgain();
  EXPECT_TRUE(ShowsLevel(kBalance, kLeft, 6)) << "each showing takes the values that stand then";
}

TEST_F(AudioPage, EveryDragStepSendsItsValueEvenWhenItDidNotChange) {
  OpenPage(FALSE, 1);
  // Drops the frames sent on opening, so the checks below see only the drag.
  Mcu();
  // 472 is 137 pixels along the 274 of travel, half of 40, so volume 20. At 479 the share is 144
  // of 274, just over 21, and 480 still gives 21.
  const POINT p = TrackPoint(kVolume, 472);
  Press(p.x, p.y);
  EXPECT_EQ(Mcu(), AudioKey(8, 20)) << "the press jumps the thumb";
  Move(479, p.y);
  EXPECT_EQ(Mcu(), AudioKey(8, 21));
  Move(480, p.y);
  EXPECT_EQ(Mcu(), AudioKey(8, 21)) << "the same value again";
  Release(480, p.y);
  EXPECT_TRUE(Mcu().empty()) << "the release sends nothing";
  EXPECT_EQ(g_nVolume, 21);
  EXPECT_TRUE(ShowsLevel(kVolume, Digit(2), 1));
  Move(560, p.y);
  EXPECT_TRUE(Mcu().empty()) << "released, the finger's moves are nobody's";

  const POINT a = TrackPoint(kToneA, 480);
  Press(a.x, a.y);
  EXPECT_EQ(Mcu(), AudioKey(3, 7)) << "a press on the thumb grabs it and says where it is";
  Move(540, a.y);
  Release(540, a.y);
  EXPECT_EQ(Mcu(), AudioKey(3, 10));
  EXPECT_EQ(g_McuSettings[MCU_SETTING_TONE_A], 10);
  EXPECT_TRUE(ShowsLevel(kToneA, kPlus, 3));
  const struct {
    Slider slider;
    BYTE key;
    int setting;
  } others[] = {{kToneB, 2, MCU_SETTING_TONE_B}, {kBalance, 17, MCU_SETTING_BALANCE}, {kFader, 18, MCU_SETTING_FADER}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.slider);
    // One pixel from the left end is still value 0. The slider starts at 7, so the press alone
    // must jump the thumb and send the frame.
    DragOn(o.slider, {336});
    EXPECT_EQ(Mcu(), AudioKey(o.key, 0));
    EXPECT_EQ(g_McuSettings[o.setting], 0);
  }
}

// The MCU echoes each volume the drag sends; the thumb used to be put back on the echoed value's
// place, which a slow drag never got past.
TEST_F(AudioPage, TheVolumesEchoDoesNotPullTheThumbBackFromTheFinger) {
  OpenPage(FALSE, 1);
  const POINT p = TrackPoint(kVolume, 472);
  Press(p.x, p.y);
  Move(476, p.y);
  // The thumb follows the finger by the pixel although 476 still means volume 20, whose own place
  // is 472.
  EXPECT_EQ(ThumbLeft(kVolume), 476);
  Mcu();
  StoreVolume(20);
  Send(WM_USER_VOLUME, 0, 20);
  EXPECT_EQ(ThumbLeft(kVolume), 476);
  Move(480, p.y);
  EXPECT_EQ(Mcu(), AudioKey(8, 21));
  // The finger already stands for 21 when the echo of 20 arrives. Obeying it would put the thumb
  // back at 472.
  StoreVolume(20);
  Send(WM_USER_VOLUME, 0, 20);
  EXPECT_EQ(ThumbLeft(kVolume), 479) << "an echo that comes behind the finger";
  EXPECT_TRUE(ShowsLevel(kVolume, Digit(2), 1));
  Release(480, p.y);

  // With the finger up, a reported volume does place the thumb: 33 of 40 is 226 of 274 pixels, so
  // 561.
  StoreVolume(33);
  Send(WM_USER_VOLUME, 0, 33);
  EXPECT_EQ(ThumbLeft(kVolume), 561) << "another volume moves it";
  EXPECT_TRUE(ShowsLevel(kVolume, Digit(3), 3));
}

// The button at index 1 sends preset 2, with the beep first. Both frames must be there before the
// release, which adds none.
TEST_F(AudioPage, APresetFiresOnThePressAndKeepsTheHighlight) {
  OpenPage(FALSE, 1);
  EXPECT_TRUE(Shows(PresetRect(4), PresetDown(4))) << "off is the preset in use";
  Mcu();
  const POINT rock = PresetPoint(1);
  Press(rock.x, rock.y);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), AudioKey(1, 2)}));
  EXPECT_EQ(g_McuSettings[MCU_SETTING_EQ], 2);
  Release(rock.x, rock.y);
  EXPECT_TRUE(Mcu().empty());
  EXPECT_TRUE(Shows(PresetRect(1), PresetDown(1)));
  EXPECT_TRUE(Shows(PresetRect(4), kPanel));
  Tap(rock.x, rock.y);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), AudioKey(1, 2)})) << "again: sent again";
}

// Report presets 1 to 4 mean buttons 0 to 3, and 0 means the off button at index 4. Tone 9 puts
// the thumb at 335 + 274 * 90 / 140 = 511.
TEST_F(AudioPage, TheMcusReportMovesTheSlidersAndOnlyANewPresetTheHighlight) {
  OpenPage(FALSE, 1);
  Mcu();
  FromMcu({ToneReport(0, 9, 8, 7, 7)});
  EXPECT_EQ(ThumbLeft(kToneA), 511);  // 90 of 140
  EXPECT_EQ(ThumbLeft(kToneB), 491);  // 80 of 140
  EXPECT_TRUE(ShowsLevel(kToneA, kPlus, 2));
  EXPECT_TRUE(Shows(PresetRect(4), PresetDown(4))) << "the same preset: the buttons are left alone";
  FromMcu({ToneReport(3, 8, 6, 7, 7)});
  EXPECT_TRUE(Shows(PresetRect(2), PresetDown(2)));
  EXPECT_TRUE(Shows(PresetRect(4), kPanel));
  EXPECT_TRUE(ShowsLevel(kToneB, kSub, 1));
  FromMcu({ToneReport(0, 7, 7, 7, 7)});
  EXPECT_TRUE(Shows(PresetRect(4), PresetDown(4))) << "off is the fifth button";
  EXPECT_TRUE(Shows(PresetRect(2), kPanel));
  EXPECT_TRUE(Mcu().empty()) << "a report is not answered";
}

// The tones, balance, fader and volume from the MCU index the digit pictures and place the
// thumbs: out of range they are taken to the nearest end.
TEST_F(AudioPage, AHostileSettingsBlockShowsAtTheEndsOfTheRanges) {
  OpenPage(FALSE, 1);
  Bytes block(28, 0);
  block[0] = 0x80;
  block[9] = 200, block[10] = 255, block[11] = 9, block[12] = 99, block[13] = 15, block[14] = 250;
  // Both frames go in together. The tone report's 255, 200, 15 and 99 all exceed 14, so each of
  // its sliders must end at 609, level 7.
  FromMcu({McuFrame(COM_MCU_TO_CPU_AUDIO, block), ToneReport(77, 255, 200, 15, 99)});
  EXPECT_EQ(g_nVolume, 40);
  for (Slider s : {kToneA, kToneB, kBalance, kFader}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(ThumbLeft(s), 609);
  }
  EXPECT_TRUE(ShowsLevel(kToneA, kPlus, 7));
  EXPECT_TRUE(ShowsLevel(kBalance, kRight, 7));
  EXPECT_TRUE(ShowsLevel(kFader, kFront, 7));
  // Preset 77 belongs to no button, so even the highlight of off has to go.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Shows(PresetRect(i), kPanel)) << "no preset " << i;

  Send(WM_USER_HIDEWINDOW, MODE_HOME);
  ShowAgain();
  EXPECT_EQ(ThumbLeft(kVolume), 609);
  EXPECT_TRUE(ShowsLevel(kVolume, Digit(4), 0));
  EXPECT_TRUE(ShowsLevel(kToneB, kPlus, 7));
  // Two bytes where a full report has seven: there are no tone values to read, so the sliders must
  // stay where they are.
  FromMcu({McuFrame(COM_MCU_TO_CPU_AUDIO, {0x81, 2})});
  EXPECT_EQ(ThumbLeft(kToneB), 609) << "a short report changes nothing";
}

TEST_F(AudioPage, OkOpenedOverASourceHidesGivesTheAudioBackAndKeepsThePresetMarked) {
  OpenPage(FALSE, 0);
  Mcu();
  // Clears the messages gathered during opening, so the waits below can only be met by the
  // closing.
  m_spy.Take();
  Tap(kOkRect.left + 10, kOkRect.top + 10);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Mcu(), Join({KeyBeep(), AudioLeft()}));
  EXPECT_TRUE(m_spy.WaitFor(WM_USER_EQCLOSED) && m_spy.WaitFor(WM_USER_VOLUME));
  ShowAgain();
  EXPECT_TRUE(Shows(PresetRect(4), PresetDown(4))) << "OK never takes the preset's highlight";
}

// The second argument, 1 here and 0 in the test above, decides what OK does. Here it asks for home
// and leaves the page showing; back closes it and sends the audio exit frame.
TEST_F(AudioPage, OkInTheAudioModeSendsOnlyTheHomeKey) {
  OpenPage(FALSE, 1);
  Mcu();
  Tap(kOkRect.left + 10, kOkRect.top + 10);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), SystemKey(13)}));
  EXPECT_TRUE(Visible()) << "the mode switch hides it later";
  Tap(skin_test::kBackButton.left + 20, 30);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), AudioLeft()})) << "back gives the audio back whatever the option";
  EXPECT_FALSE(Visible());
}

// The five seconds start again at the drag and at the volume message. Without those restarts the
// page would be gone by the second wait, 8000 ms after opening. After the last restart it must
// survive 4999 ms and close at 5000.
TEST_F(AudioPage, OverASourceItClosesAfterFiveSecondsWithoutATouchOrAVolumeChange) {
  OpenPage(TRUE, 0);
  Mcu();
  Advance(4000);
  DragOn(kVolume, {472, 480});
  Advance(4000);
  StoreVolume(12);
  Send(WM_USER_VOLUME, 0, 12);
  Advance(4999);
  EXPECT_TRUE(Visible());
  Mcu();
  Advance(1);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Mcu(), AudioLeft());
  // Two more full periods pass without a second exit frame, so the timer does not go on after
  // closing.
  Advance(10000);
  EXPECT_TRUE(Mcu().empty()) << "closed once";
}

TEST_F(AudioPage, TheLeaveMessageHidesItAndItTakesNoTouchUntilItShowsAgain) {
  OpenPage(TRUE, 0);
  Mcu();
  m_spy.Take();
  Send(WM_USER_HIDEWINDOW, MODE_RADIO);
  EXPECT_FALSE(Visible());
  EXPECT_TRUE(m_spy.WaitFor(WM_USER_EQCLOSED));
  // Longer than the five seconds, so a timer still running would have sent the exit frame. Hiding
  // by message sends none either, unlike OK and back.
  Advance(6000);
  EXPECT_TRUE(Mcu().empty()) << "no auto-close for a page gone";
  FromMcu({ToneReport(2, 7, 7, 7, 7)});
  ShowAgain();
  EXPECT_TRUE(Shows(PresetRect(4), PresetDown(4))) << "reports while hidden are not shown";
  // The frame that reports the page as showing goes out on every showing, not just the first.
  EXPECT_EQ(Mcu(), SystemKey(0x22));
}

}  // namespace
}  // namespace audio_test
