// The radio screen end to end: the window server, the MCU simulator and the shell as real
// processes; the finger is winctl, the tuner is the simulator's, and what shows is compared with
// the device image's own pictures in screenshots.
#include "shell/testing/device_processes.h"
#include "shell/testing/mcu_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2e::PauseBetweenPresses;
using e2e::WaitUntil;
using shell_test::Bytes;
using shell_test::McuFrame;

std::u16string Radio(const std::u16string& name) {
  return u"\\ResidentFlash2\\app\\UI800480\\radio\\" + name + u".bmp";
}
// Adds d to the character 0, so it holds for 0 to 9 only; number10 is the decimal point.
std::u16string Digit(int d) { return Radio(u"number" + std::u16string(1, char16_t(u'0' + d))); }
const std::u16string kPoint = Radio(u"number10");

// Index 0 to 5, three to a row, in steps of 238 across and 77 down: index 4 gives x 162 + 238 =
// 400 and y 349.
POINT PresetPoint(int i) { return POINT{162 + 238 * (i % 3), i < 3 ? 272 : 349}; }
POINT ButtonPoint(int i) { return POINT{49 + 88 * i, 440}; }  // the device skin's menu bar
constexpr int kSeekUp = 3, kScan = 5;

std::string Frame(const Bytes& frame) { return e2e::FrameText(frame); }
std::string RadioKey(BYTE key) { return Frame(McuFrame(0x41, {2, key})); }
const std::string kBeep = Frame(McuFrame(0x05));

// Starts the processes and waits for home; each test then calls EnterRadio, which leaves the tuner
// on FM1 at 87.50 MHz. Log lines with "<" go from the shell to the MCU, those with ">" the other
// way. The processes run on their own, so checks poll with WaitUntil or WaitForPictures instead of
// looking once.
class RadioEndToEnd : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    StartDevice("hu-radio");
    ASSERT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 01") == 1; })) << "home first";
    ASSERT_TRUE(WaitUntil([&] { return HomeInFront(); })) << "the shell's window in front";
  }

  // The radio icon, as a driver taps it; the MCU answers with the radio mode.
  void EnterRadio() {
    ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("radio_up"), 404, 24); })) << "the launcher shows";
    PauseBetweenPresses();
    const size_t mark = LogMark();
    ASSERT_EQ(Tap(479, 94), 0);
    ASSERT_TRUE(WaitUntil([&] { return LogCount("< 55 03 10 20 02") == 1; }))
        << "the shell reports the radio mode; the line since the tap: "
        << ::testing::PrintToString(LogLinesSince(mark));
    // The large digits have fixed places 66 pixels apart, from x 204 on. Below 100 MHz the number
    // starts in the second place, at 270.
    ASSERT_TRUE(WaitForPictures({{Radio(u"band0"), 80, 124},
                                 {Digit(8), 270, 120},
                                 {Digit(7), 336, 120},
                                 {kPoint, 402, 120},
                                 {Digit(5), 468, 120},
                                 {Digit(0), 534, 120},
                                 {Radio(u"hz0"), 650, 180}}))
        << "FM1 at 87.50 MHz";
    PauseBetweenPresses();
  }
  // Compares the whole list of the shell's frames since the mark, in order, so an extra or swapped
  // frame keeps the wait from succeeding. A mark kept over several steps needs the earlier frames
  // in the list again.
  bool ShellSentSince(size_t mark, const std::vector<std::string>& frames) {
    return WaitUntil([&] { return ShellFramesSince(mark) == frames; });
  }
};

TEST_F(RadioEndToEnd, TheRadioIconOpensTheTunerWithItsBandFrequencyAndPresets) {
  EnterRadio();
  EXPECT_TRUE(
      WaitForPictures({{Radio(u"freqbar"), 43, 234},  // preset 1 is the frequency
                                                      // preset 2, 90.10 MHz: digits 20 apart from its text's start + 50
                       {Radio(u"freq9"), 341, 264},
                       {Radio(u"freq0"), 361, 264},
                       {Radio(u"freq10"), 381, 264},
                       {Radio(u"freq1"), 391, 264},
                       {Radio(u"freq0"), 411, 264},
                       {Radio(u"hz0"), 431, 259}}))
      << "the presets";
  EXPECT_EQ(Front().pid, std::to_string(m_orvane->Pid())) << "the shell's screen in front";
}

TEST_F(RadioEndToEnd, APresetTapRecallsItAndAOneSecondHoldStoresItWithTheBeepAtTheMark) {
  EnterRadio();
  size_t mark = LogMark();
  const POINT second = PresetPoint(1);
  ASSERT_EQ(Tap(second.x, second.y), 0);
  EXPECT_TRUE(ShellSentSince(mark, {RadioKey(2), kBeep}));
  EXPECT_TRUE(WaitForPictures({{Radio(u"freqbar"), 281, 234}, {Digit(9), 270, 120}, {Digit(1), 468, 120}}))
      << "the MCU tuned to preset 2, 90.10 MHz";

  PauseBetweenPresses();
  // The frequency counts in steps of 10 kHz: 9500 is 95.00 MHz. Waiting for its digits before the
  // press makes sure the tuner is there when the hold stores.
  ASSERT_EQ(McuCtl({"radio", "freq", "9500"}), 0);
  ASSERT_TRUE(WaitForPictures({{Digit(9), 270, 120}, {Digit(5), 336, 120}}));
  mark = LogMark();
  const POINT fifth = PresetPoint(4);
  // The finger stays down, so the store must come from the hold alone, with key 4 + 7 = 11.
  ASSERT_EQ(Press(fifth.x, fifth.y), 0);
  ASSERT_TRUE(ShellSentSince(mark, {RadioKey(11), kBeep})) << "the store and its beep at the 1-second mark";
  EXPECT_TRUE(WaitUntil([&] {
    // The preset number counts from 1, and the frequency has its high byte first: 0x251C = 9500.
    return LogCount("> " + Frame(McuFrame(0x42, {0x83, 5, 0x25, 0x1C}))) == 1;
  })) << "the MCU stored 95.00 MHz in preset 5";
  ASSERT_EQ(Release(fifth.x, fifth.y), 0);
  // The mark is still the one from before the press, so the list holds the store and its beep,
  // then the recall key 4 + 1 = 5.
  EXPECT_TRUE(ShellSentSince(mark, {RadioKey(11), kBeep, RadioKey(5)})) << "the release recalls it, without a beep";
  EXPECT_TRUE(
      WaitForPictures({{Radio(u"freqbar"), 281, 311}, {Radio(u"freq9"), 341, 341}, {Radio(u"freq5"), 361, 341}}));
}

TEST_F(RadioEndToEnd, SeekFindsTheNextStationAndScanSearchesUntilTappedAgain) {
  EnterRadio();
  size_t mark = LogMark();
  ASSERT_EQ(Tap(ButtonPoint(kSeekUp).x, ButtonPoint(kSeekUp).y), 0);
  EXPECT_TRUE(ShellSentSince(mark, {kBeep, RadioKey(20)}));
  // The space after 8790 closes the number, so a longer one that starts with the same digits does
  // not match.
  EXPECT_TRUE(WaitUntil([&] { return McuCtlAnswer({"radio", "state"}).find("freq 8790 ") != std::string::npos; }));
  EXPECT_TRUE(WaitForPictures({{Digit(8), 270, 120}, {Digit(7), 336, 120}, {Digit(9), 468, 120}, {Digit(0), 534, 120}}))
      << "the first station up, 87.90 MHz";

  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(Tap(ButtonPoint(kScan).x, ButtonPoint(kScan).y), 0);
  EXPECT_TRUE(ShellSentSince(mark, {kBeep, RadioKey(23)}));
  EXPECT_TRUE(WaitUntil([&] { return McuCtlAnswer({"radio", "state"}).find("search scan") != std::string::npos; }));
  // The scan text blinks in the status cell while the tuner scans.
  EXPECT_TRUE(WaitUntil([&] {
    // Each poll takes a new screenshot, because a single one could fall in the blink's dark phase.
    // One pure white pixel in the cell is enough; the mask drops the top byte, which is not
    // colour.
    const hu::Surface shot = Shot();
    for (int y = 180; y < 210; ++y)
      for (int x = 42; x < 198; ++x)
        if ((shot.Row(y)[x] & 0xFFFFFF) == 0xFFFFFF) return true;
    return false;
  })) << "the scan text";
  PauseBetweenPresses();
  ASSERT_EQ(Tap(ButtonPoint(kScan).x, ButtonPoint(kScan).y), 0);
  EXPECT_TRUE(WaitUntil([&] {
    return McuCtlAnswer({"radio", "state"}).find("search none") != std::string::npos;
  })) << "a second tap ends the scan where it stands";
}

TEST_F(RadioEndToEnd, TuningFromTheMcuChangesTheDigitsOnTheScreen) {
  EnterRadio();
  const hu::Surface before = Shot();
  ASSERT_EQ(McuCtl({"radio", "freq", "10110"}), 0);
  ASSERT_TRUE(WaitForPictures({{Digit(1), 204, 120},
                               {Digit(0), 270, 120},
                               {Digit(1), 336, 120},
                               {kPoint, 402, 120},
                               {Digit(1), 468, 120},
                               {Digit(0), 534, 120}}))
      << "101.10 MHz";
  const hu::Surface after = Shot();
  // The first area covers the digit places from 204 on. The second is a strip left of the presets,
  // whose cells begin at 43, where tuning must not change a single pixel.
  EXPECT_GT(Changed(before, after, RECT{200, 110, 645, 190}), 0.02) << "the digits changed";
  EXPECT_EQ(Changed(before, after, RECT{0, 75, 38, 400}), 0.0) << "the rest stays";

  // On AM the number is in kHz and has no point, so the place at 402, the point's on FM, takes the
  // third digit. The value also moves the tuner from FM1 to AM1.
  ASSERT_EQ(McuCtl({"radio", "freq", "999"}), 0);
  EXPECT_TRUE(WaitForPictures({{Radio(u"band3"), 80, 124},
                               {Digit(9), 270, 120},
                               {Digit(9), 336, 120},
                               {Digit(9), 402, 120},
                               {Radio(u"hz1"), 650, 180}}))
      << "999 kHz on AM1";
}

}  // namespace
