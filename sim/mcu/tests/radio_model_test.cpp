// The tuner: each radio key of the radio screen and the frames the MCU answers with, then seek,
// scan and auto-store on the MCU's clock.
#include "McuTestSupport.h"

#include <gtest/gtest.h>

namespace mcusim::test {
namespace {

// FM1 as it starts: 87.50 MHz, which is its preset 1.
const char* const kFm1 = "[8750 9010 9800 10060 10420 10800]";
// The full report on band 0 with no search running: p is the preset the frequency matches, 0 for
// none, and frequencies are in steps of 10 kHz, so 8750 is 87.50 MHz.
std::string Fm1Report(int preset, int freq) {
  return "radio report p" + std::to_string(preset) + " b0 s0 " + std::to_string(freq) + " " + kFm1;
}

// Each case starts a fresh MCU, so no key sees what another one changed.
class RadioKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RadioKeys, AnswerWithTheTunersFrames) {
  Mcu mcu;
  EXPECT_EQ(Answer(mcu, GetParam()), GetParam().answer);
}

// The control lines of a case set the tuner before its key is pressed. Key 2 recalls preset 2
// while key 9 stores into preset 3. A step down from 8750 wraps to 10800, which happens to be
// preset 6, and on AM one step goes from 531 to 540.
INSTANTIATE_TEST_SUITE_P(
    Keys, RadioKeys,
    ::testing::Values(
        KeyCase{"PresetTapRecallsItsFrequency", {}, {}, {2, 2}, {Fm1Report(2, 9010), "radio pilot 1"}},
        KeyCase{"PresetHoldStoresTheFrequency", {"radio freq 9750"}, {}, {2, 9}, {"radio stored 3 9750"}},
        KeyCase{"BandKeySwitchesToItsFrequencyAndPresets",
                {},
                {},
                {2, 14},
                {"radio report p0 b1 s0 8750 [8790 9380 9750 10390 10620 10800]", "radio pilot 0"}},
        KeyCase{"StepUpGoesOnTheFastPath", {}, {}, {2, 21}, {"radio fast 8760", "radio preset 0", "radio pilot 0"}},
        KeyCase{"StepDownWrapsToTheTopAndFindsItsPreset",
                {},
                {},
                {2, 19},
                {"radio fast 10800", "radio preset 6", "radio pilot 0"}},
        KeyCase{"AmStepsNineKilohertz",
                {"radio band 3"},
                {},
                {2, 21},
                {"radio fast 540", "radio preset 0", "radio pilot 0"}},
        KeyCase{
            "StereoOffPutsAStereoStationInMono", {"radio freq 9010"}, {}, {2, 25}, {"radio stereo 0", "radio pilot 0"}},
        KeyCase{"AmHasNoStereoSwitch", {"radio band 3"}, {}, {2, 25}, {}},
        KeyCase{"LocalToggles", {}, {}, {2, 24}, {"radio local 1"}},
        KeyCase{"SeekStartsSearching", {}, {}, {2, 20}, {"radio tuning s1 8750"}},
        KeyCase{"ScanStartsScanning", {}, {}, {2, 23}, {"radio tuning s2 8750"}},
        KeyCase{"UnknownKeyIsIgnored", {}, {}, {2, 40}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(RadioSearch, SeekStepsOnTheClockAndStopsAtTheNextStation) {
  Mcu mcu;
  mcu.Key({2, 20});
  // The search steps every 40 ms: nothing by 39, three steps by 120, and the fourth lands on the
  // station at 8790 and ends the search with a full report.
  EXPECT_EQ(mcu.Run(39), Lines{});
  EXPECT_EQ(mcu.Run(81), (Lines{"radio tuning s1 8760", "radio tuning s1 8770", "radio tuning s1 8780"}));
  EXPECT_EQ(mcu.Run(40), (Lines{"radio report p0 b0 s0 8790 " + std::string(kFm1), "radio pilot 1"}));
  // A finished search leaves no timer waiting.
  EXPECT_EQ(mcu.model.NextDue(), kNever);

  // Down from 87.90 the band wraps at 87.50 and the search ends at 106.20.
  mcu.Key({2, 18});
  const Lines down = mcu.Run(10'000);
  // Four steps lead from 8780 down to 8750, eighteen from 10800 down to 10630, and the station at
  // 10620 gives the report and the pilot line.
  ASSERT_EQ(down.size(), 4u + 18u + 2u);
  EXPECT_EQ(down[4], "radio tuning s1 10800");
  EXPECT_EQ(down[down.size() - 2], "radio report p0 b0 s0 10620 " + std::string(kFm1));
}

TEST(RadioSearch, LocalSkipsWeakStations) {
  Mcu mcu;
  mcu.Ctl("radio freq 9010");
  mcu.Ctl("radio local 1");
  // Without local the next station up from 9010 would be 9380, which auto-store picks up below.
  mcu.Key({2, 20});
  const Lines seek = mcu.Run(10'000);
  EXPECT_EQ(seek[seek.size() - 2], "radio report p0 b0 s0 9750 " + std::string(kFm1));  // past the weak 93.80
}

TEST(RadioSearch, AnyKeyEndsTheSearchWhereItStands) {
  Mcu mcu;
  mcu.Key({2, 20});
  mcu.Run(40);
  // Two reports come: the first closes the search at 8760, where it stood, and the second is the
  // pressed key's own recall of preset 1.
  EXPECT_EQ(mcu.Key({2, 1}), (Lines{Fm1Report(0, 8760), "radio pilot 0", Fm1Report(1, 8750), "radio pilot 0"}));
  EXPECT_EQ(mcu.Run(1000), Lines{});
}

TEST(RadioSearch, ScanListensToEachStationThenMovesOnUntilScanIsPressedAgain) {
  Mcu mcu;
  mcu.Key({2, 23});
  // Four steps of 40 ms reach 8790. Unlike seek, scan sends no full report here: it stays in state
  // s2 and adds the pilot line.
  EXPECT_EQ(mcu.Run(160), (Lines{"radio tuning s2 8760", "radio tuning s2 8770", "radio tuning s2 8780",
                                 "radio tuning s2 8790", "radio pilot 1"}));
  EXPECT_EQ(mcu.Run(5000), Lines{});  // listening
  EXPECT_EQ(mcu.Run(40), Lines{"radio tuning s2 8800"});
  // The second press ends the scan at the current frequency and does not start a new one.
  EXPECT_EQ(mcu.Key({2, 23}), (Lines{Fm1Report(0, 8800), "radio pilot 0"}));
  EXPECT_EQ(mcu.Run(1000), Lines{});
}

TEST(RadioSearch, AutoStoreFillsThePresetsWithTheFirstSixStationsAndTunesToTheFirst) {
  Mcu mcu;
  EXPECT_EQ(mcu.Key({2, 22}), Lines{"radio tuning s1 8750"});
  const Lines store = mcu.Run(60'000);
  ASSERT_GE(store.size(), 2u);
  // 9380 is stored too, as local is off. The report shows preset 1 because the tuner goes back to
  // the first station it stored.
  EXPECT_EQ(store[store.size() - 2], "radio report p1 b0 s0 8790 [8790 9010 9380 9750 10060 10390]");
  EXPECT_EQ(store.back(), "radio pilot 1");
}

TEST(RadioScreen, ShowingTheScreenSendsTheWholeTunerState) {
  Mcu mcu;
  // The key only asks for the mode; the tuner's state follows once the shell reports that the
  // screen is up.
  EXPECT_EQ(mcu.Key({1, 2}), Lines{"mode 2"});
  EXPECT_EQ(mcu.Report(2), (Lines{Fm1Report(1, 8750), "radio stereo 1", "radio local 0", "radio pilot 0"}));
}

TEST(RadioControl, SetsFrequencyBandIndicatorsPresetsAndStations) {
  Mcu mcu;
  EXPECT_EQ(mcu.Ctl("radio freq 9800"), (Lines{"radio tuning s0 9800", "radio preset 3", "radio pilot 0"}));
  // 999 is no FM frequency, so the tuner moves to band 3. Going back to band 0 finds 9800 again:
  // each of the two bands keeps its own frequency.
  EXPECT_EQ(mcu.Ctl("radio freq 999"),
            (Lines{"radio report p0 b3 s0 999 [531 603 801 1008 1215 1440]", "radio pilot 0"}));
  EXPECT_EQ(mcu.Ctl("radio band 0"), (Lines{"radio report p3 b0 s0 9800 " + std::string(kFm1), "radio pilot 0"}));
  EXPECT_EQ(mcu.Ctl("radio pilot 1"), Lines{"radio pilot 1"});
  EXPECT_EQ(mcu.Ctl("radio stereo 0"), (Lines{"radio stereo 0", "radio pilot 0"}));
  // Storing preset 6 does not retune; the report repeats 9800 with the new list.
  EXPECT_EQ(mcu.Ctl("radio preset 6 9900"), Lines{"radio report p3 b0 s0 9800 [8750 9010 9800 10060 10420 9900]"});

  std::string reply;
  mcu.Ctl("radio stations 9000 9100mw", &reply);
  EXPECT_EQ(reply, "ok 9000 9100mw");
  // Each of these is out of range, malformed or unknown. 999 is refused as a preset because the
  // tuner is on FM by now.
  for (const char* bad : {"radio freq 7000", "radio band 5", "radio preset 7 9000", "radio preset 1 999",
                          "radio stations 12", "radio stereo maybe", "radio fly"}) {
    EXPECT_EQ(mcu.Ctl(bad, &reply), Lines{}) << bad;
    EXPECT_EQ(reply.rfind("error: ", 0), 0u) << bad << ": " << reply;
  }
  mcu.Ctl("radio state", &reply);
  // The refused commands above have changed nothing.
  EXPECT_EQ(reply, "ok band 0 freq 9800 preset 3 stereo 0 local 0 pilot 0 search none");
}

}  // namespace
}  // namespace mcusim::test
