// What the radio screen shows of the MCU's reports: the large digits, the presets, the band, the
// indicators and the search status, pixel by pixel on the composed screen.
#include "radio_fixture.h"
#include "shell/core/base/ShellModes.h"

namespace radio_test {
namespace {

using Glyphs = std::vector<std::pair<int, int>>;  // x, picture (10: the point)

// Glyph lists give the point this index, since the point's picture follows the digits 0 to 9 in
// each run.
constexpr int kPoint = 10;

class RadioDisplay : public RadioFixture {
protected:
  void SetUp() override {
    RadioFixture::SetUp();
    OpenRadio();
  }
};

// Up to 6000 the value is in kHz and drawn whole from x 270. From 6001 it counts hundredths of a
// MHz, so 6001 reads 60.01. A fifth digit goes in front at x 204, which keeps the point at 402:
// 10110 reads 101.10.
TEST_F(RadioDisplay, LargeDigitLayoutsFollowTheBand) {
  struct Case {
    unsigned freq;
    Glyphs glyphs;
    COLORREF unit;
  } cases[] = {
      {531, {{270, 5}, {336, 3}, {402, 1}}, kKhz},
      {6000, {{270, 6}, {336, 0}, {402, 0}, {468, 0}}, kKhz},
      {6001, {{270, 6}, {336, 0}, {402, kPoint}, {468, 0}, {534, 1}}, kMhz},
      {9999, {{270, 9}, {336, 9}, {402, kPoint}, {468, 9}, {534, 9}}, kMhz},
      {10000, {{204, 1}, {270, 0}, {336, 0}, {402, kPoint}, {468, 0}, {534, 0}}, kMhz},
      {10110, {{204, 1}, {270, 0}, {336, 1}, {402, kPoint}, {468, 1}, {534, 0}}, kMhz},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq);
    FromMcu({Tuning(0, c.freq)});
    // Polled, because a painter working beside the UI thread draws the large digits.
    EXPECT_TRUE(WaitForScreen([&] { return ShowsLarge(c.glyphs, c.unit); }));
    // Nothing is left of a longer value before it.
    for (int x : {204, 270, 336, 402, 468, 534}) {
      bool used = false;
      for (const auto& g : c.glyphs) used |= g.first == x;
      // ShowsLarge looks only at the glyphs it is given, so a digit left in another slot has to be
      // looked for here, at the same sample point.
      if (!used) { EXPECT_EQ(At(x + 20, 150), BarPixel()) << x; }
    }
  }
}

// This frame comes under the media-state command instead of the radio one, yet it must reach the
// large digits and slot 0, the tuned frequency.
TEST_F(RadioDisplay, TheFastPathTunesTheLargeDigits) {
  FromMcu({FastPath(9010)});
  EXPECT_TRUE(WaitForScreen([&] { return ShowsLarge({{270, 9}, {336, 0}, {402, kPoint}, {468, 1}, {534, 0}}, kMhz); }));
  EXPECT_EQ(g_RadioFreq[0], 9010u);
}

TEST_F(RadioDisplay, ALongReportShowsBandPresetsAndTheCurrentPreset) {
  // Slot 0 is the tuned frequency and slots 1 to 6 are the presets, so preset 2 is the second 603.
  // PresetCell counts from 0, which makes it cell 1.
  FromMcu({Report(2, 3, 0, {603, 531, 603, 801, 1008, 1215, 1440})});
  EXPECT_TRUE(WaitForScreen([&] { return ShowsLarge({{270, 6}, {336, 0}, {402, 3}}, kKhz); }));
  EXPECT_EQ(At(100, 140), Pixel(BandColor(3)));
  EXPECT_EQ(Probe().Band(), 3);
  // Preset digits: three at 50, 70, 90 from the text's start, the unit after them.
  const RECT second = PresetCell(1), fourth = PresetCell(3);
  EXPECT_EQ(At(second.left + 1, second.top + 1), Pixel(kFreqBar)) << "the current preset is highlighted";
  // 64 is the text's start at 10, plus the first digit's offset of 50, plus 4 to land inside the
  // picture.
  EXPECT_EQ(At(second.left + 64, second.top + 45), Pixel(SmallNumber(6)));
  EXPECT_EQ(At(second.left + 84, second.top + 45), Pixel(SmallNumber(0)));
  EXPECT_EQ(At(second.left + 104, second.top + 45), Pixel(SmallNumber(3)));
  EXPECT_EQ(At(second.left + 150, second.top + 40), Pixel(kKhz));
  EXPECT_EQ(At(fourth.left + 1, fourth.top + 1), BarPixel());
  // The fourth digit sits at 10 + 110 + 4. It pushes the unit 20 further right than in the
  // three-digit cell, from 150 to 170.
  EXPECT_EQ(At(fourth.left + 124, fourth.top + 45), Pixel(SmallNumber(8))) << "1008: four digits";
  EXPECT_EQ(At(fourth.left + 170, fourth.top + 40), Pixel(kKhz));
}

TEST_F(RadioDisplay, PresetDigitLayoutsOfBothBands) {
  FromMcu({Report(0, 0, 0, {8750, 6001, 9999, 10000, 10110, 531, 6000})});
  struct Case {
    int preset;
    Glyphs glyphs;  // dx from the text's start (cell left + 10)
    int unitX;
    COLORREF unit;
  } cases[] = {
      {0, {{50, 6}, {70, 0}, {90, kPoint}, {100, 0}, {120, 1}}, 140, kMhz},
      {1, {{50, 9}, {70, 9}, {90, kPoint}, {100, 9}, {120, 9}}, 140, kMhz},
      {2, {{50, 1}, {70, 0}, {90, 0}, {110, kPoint}, {120, 0}, {140, 0}}, 160, kMhz},
      {3, {{50, 1}, {70, 0}, {90, 1}, {110, kPoint}, {120, 1}, {140, 0}}, 160, kMhz},
      {4, {{50, 5}, {70, 3}, {90, 1}}, 110, kKhz},
      {5, {{50, 6}, {70, 0}, {90, 0}, {110, 0}}, 130, kKhz},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    const RECT cell = PresetCell(c.preset);
    // The point's picture is only 10 wide, so 4 pixels in is a sample that suits it and the
    // 20-wide digits alike.
    for (const auto& [dx, image] : c.glyphs)
      EXPECT_EQ(At(cell.left + 10 + dx + 4, cell.top + 45), Pixel(SmallNumber(image))) << dx;
    EXPECT_EQ(At(cell.left + 10 + c.unitX + 30, cell.top + 40), Pixel(c.unit));
    EXPECT_EQ(At(cell.left + 1, cell.top + 1), BarPixel()) << "preset 0: none is current";
  }
}

TEST_F(RadioDisplay, AShortReportMovesOnlyThePresetHighlight) {
  Fill();
  // Wait for 87.50 to be painted first; otherwise the later check that it stays could meet a
  // display not yet drawn.
  ASSERT_TRUE(WaitForScreen([&] { return ShowsLarge({{270, 8}, {336, 7}, {402, kPoint}, {468, 5}, {534, 0}}, kMhz); }));
  FromMcu({ShortReport(4)});
  EXPECT_EQ(At(PresetCell(3).left + 1, PresetCell(3).top + 1), Pixel(kFreqBar));
  EXPECT_EQ(At(PresetCell(0).left + 1, PresetCell(0).top + 1), BarPixel());
  EXPECT_TRUE(ShowsLarge({{270, 8}, {336, 7}, {402, kPoint}, {468, 5}, {534, 0}}, kMhz)) << "the large display stays";
  EXPECT_EQ(At(100, 140), Pixel(BandColor(0))) << "the band stays";
  EXPECT_EQ(g_RadioFreq[3], 9800u);
  // A preset number past the sixth highlights nothing.
  FromMcu({ShortReport(9)});
  // The highlight on preset 4 must go too, so an unknown number clears the old one.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At(PresetCell(i).left + 1, PresetCell(i).top + 1), BarPixel()) << i;
}

// Values the digit pictures cannot show (a garbled frame, a preset never stored) draw nothing,
// and never pick a picture outside the eleven of a run.
TEST_F(RadioDisplay, FrequenciesOutsideTheRangeDrawNothing) {
  for (unsigned freq : {20000u, 65535u, 0u, 99u}) {
    SCOPED_TRACE(freq);
    // Each round starts from a valid 90.10, so a bare area proves that the bad value erased it and
    // not that nothing was ever drawn.
    FromMcu({Tuning(0, 9010)});
    ASSERT_TRUE(WaitForScreen([&] { return !DigitAreaBare(); }));
    FromMcu({Tuning(0, freq)});
    EXPECT_TRUE(WaitForScreen([&] { return DigitAreaBare(); }));
  }
  // Cells 0 and 2 get 20000 and 0, with a valid 8750 between them. Preset 1 is current, which is
  // why the highlight colour is allowed in the check below.
  FromMcu({Report(1, 0, 0, {65535, 20000, 8750, 0, 8750, 8750, 8750})});
  for (int preset : {0, 2}) {
    const RECT cell = PresetCell(preset);
    EXPECT_FALSE(AnyPixel(RECT{cell.left + 40, cell.top + 20, cell.right, cell.bottom},
                          [](uint32_t p) { return p != BarPixel() && p != Pixel(kFreqBar); }))
        << "preset " << preset + 1;
  }
  EXPECT_EQ(At(PresetCell(1).left + 64, PresetCell(1).top + 45), Pixel(SmallNumber(8)));
}

// Sub-codes 0x85 and 0x82 draw in the same cell, so the order of the cases matters: each result
// replaces the one before. A value other than 0 or 1 must leave the bare panel there.
TEST_F(RadioDisplay, IndicatorsShowOnlyTheValuesTheirPicturesHave) {
  struct Case {
    BYTE sub;
    BYTE value;
    RECT cell;
    uint32_t shown;
  } cases[] = {
      {0x85, 1, {700, 110, 760, 150}, Pixel(kSt[1])},  {0x85, 0, {700, 110, 760, 150}, Pixel(kSt[0])},
      {0x85, 2, {700, 110, 760, 150}, BarPixel()},     {0x82, 1, {700, 110, 760, 150}, Pixel(kStSt[1])},
      {0x82, 200, {700, 110, 760, 150}, BarPixel()},   {0x86, 1, {700, 150, 760, 190}, Pixel(kLoc[1])},
      {0x86, 0, {700, 150, 760, 190}, Pixel(kLoc[0])}, {0x86, 7, {700, 150, 760, 190}, BarPixel()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sub) + " " + std::to_string(c.value));
    FromMcu({Indicator(c.sub, c.value)});
    EXPECT_EQ(At(c.cell.left + 20, c.cell.top + 10), c.shown);
  }
  // The screen keeps the raw value even when it has no picture. Stereo holds the 2 from 0x85,
  // untouched by the 200 that came later under 0x82.
  EXPECT_EQ(Probe().Stereo(), 2);
  EXPECT_EQ(Probe().Local(), 7);
}

TEST_F(RadioDisplay, AStoredPresetComesOnlyForPresetsOneToSix) {
  Fill();
  // 0 matters most here: slot 0 holds the tuned frequency, which a stored preset must not
  // overwrite.
  for (BYTE preset : {0, 7, 200}) {
    FromMcu({Stored(preset, 9500)});
    for (int k = 0; k <= 6; ++k) EXPECT_EQ(g_RadioFreq[k], kFm1[k]) << int(preset) << " slot " << k;
  }
  EXPECT_EQ(At(PresetCell(0).left + 1, PresetCell(0).top + 1), Pixel(kFreqBar)) << "the highlight stays";
  FromMcu({Stored(3, 9500)});
  EXPECT_EQ(g_RadioFreq[3], 9500u);
  const RECT third = PresetCell(2);
  EXPECT_EQ(At(third.left + 1, third.top + 1), Pixel(kFreqBar)) << "the stored preset is the current one";
  // The second digit of 95.00, at 10 + 70 + 4.
  EXPECT_EQ(At(third.left + 84, third.top + 45), Pixel(SmallNumber(5)));
}

TEST_F(RadioDisplay, ScanBlinksItsTextUntilAReportThatStopsIt) {
  const RECT status{42, 180, 198, 210};
  const uint32_t white = Pixel(RGB(255, 255, 255));
  // The text is drawn in white, so one white pixel in the cell is enough to count as showing.
  auto textShows = [&] { return CountPixels(status, white) > 0; };
  Fill();
  FromMcu({Tuning(2, 8760)});
  // The scan starts with its text hidden; each 500 ms then flips it.
  EXPECT_FALSE(textShows());
  Advance(500);
  EXPECT_TRUE(textShows());
  Advance(500);
  EXPECT_FALSE(textShows());
  Advance(500);
  EXPECT_TRUE(textShows());
  // The ST and LOC settings leave it blinking; the stereo reception stops it where it stands.
  FromMcu({Indicator(0x85, 1), Indicator(0x86, 1)});
  Advance(500);
  EXPECT_FALSE(textShows());
  FromMcu({Tuning(2, 8770)});
  Advance(500);
  EXPECT_TRUE(textShows());
  FromMcu({Indicator(0x82, 1)});
  // 1500 ms is three flips, an odd number, so a text still blinking would be hidden at the end.
  Advance(1500);
  EXPECT_TRUE(textShows()) << "the cell is left as it was";
  // A long report erases it.
  FromMcu({Report(1, 0, 0, kFm1)});
  EXPECT_FALSE(textShows());
}

TEST_F(RadioDisplay, SeekShowsTheSearchTextUntilTheTunerSettles) {
  const RECT status{42, 180, 198, 210};
  const uint32_t white = Pixel(RGB(255, 255, 255));
  Fill();
  FromMcu({Tuning(1, 8760)});
  // Unlike the scan text, this one shows at once, without the clock moving.
  EXPECT_GT(CountPixels(status, white), 0);
  // The cell's middle is x 120, so centred text puts more white in 100 to 140 than in the first 18
  // pixels.
  EXPECT_LT(CountPixels(RECT{42, 180, 60, 210}, white), CountPixels(RECT{100, 180, 140, 210}, white))
      << "centred in its cell";
  FromMcu({Tuning(0, 8770)});
  EXPECT_EQ(CountPixels(status, white), 0);
}

// No frame of the MCU carries a band alone (the dispatcher passes no such sub-code on); the screen
// still takes one posted to it.
TEST_F(RadioDisplay, ABandPostedAloneShowsTheBandAndStopsTheBlinking) {
  Fill();
  FromMcu({Tuning(2, 8760)});
  // The high byte of 0x0484 is band 4 and the low byte is sub-code 0x84.
  Post(WM_MCU_RADIO, 0, 0x0484);
  EXPECT_EQ(At(100, 140), Pixel(BandColor(4)));
  EXPECT_FALSE(Probe().Blinking());
  EXPECT_EQ(At(PresetCell(0).left + 1, PresetCell(0).top + 1), BarPixel()) << "no preset is current";
}

TEST_F(RadioDisplay, EachActivationShowsTheLoudnessSettingAndItsMessageChangesIt) {
  g_hLoudBmp = hu::testing::SolidBitmap(40, 30, RGB(0, 250, 250));
  g_McuSettings[16] = 1;
  // The setting changed while the screen was open, so it is hidden and shown again to make it read
  // the new value.
  Send(WM_USER_HIDEWINDOW, MODE_HOME);
  m_ui.Run([&] { m_radio->ShowWindow(SW_SHOW); });
  EXPECT_EQ(At(480, 20), Pixel(RGB(0, 250, 250)));
  Send(WM_USER_LOUDNESS, 0);
  EXPECT_EQ(At(480, 20), Pixel(kTitleStrip));
  DeleteObject(g_hLoudBmp);
  // The handle is global and now deleted; clearing it keeps later tests from drawing with it.
  g_hLoudBmp = nullptr;
}

}  // namespace
}  // namespace radio_test
