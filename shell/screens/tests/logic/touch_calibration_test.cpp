// The calibration's arithmetic and state on a device root of the test's own: the robust mean,
// steady groups, the stored text, the check of mode 1 and what a finished run stores.
#include <touch.h>
#include "hu/touch_panel.h"
#include "platform/testing/temp_device_root.h"
#include "shell/screens/system/TouchCalibration.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using hu::testing::TempDeviceRoot;

// A sample counts only with both flags set.
constexpr DWORD kDown = TouchSampleValidFlag | TouchSampleDownFlag;
const char* const kTouchKey = "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\TOUCH]\n";

std::string Registry(const std::string& values) { return std::string(kTouchKey) + values; }

class Calibration : public ::testing::Test {
protected:
  // The calibration state is one global that outlives a test, so each test starts by clearing it.
  Calibration() { g_TouchCali = {}; }

  // Polls the same raw point until the point is steady; the polls it took.
  int Steady(int x, int y) {
    // Four steady samples make a group and four groups that agree make the point, so an unmoving
    // pen takes 16 polls. Returns -1 if the point is not steady within the limit.
    for (int polls = 1; polls <= TOUCH_CALI_MOST_POLLS; ++polls)
      if (PollCalibrationPoint(g_TouchCali, kDown, x, y) == CaliPoll::Steady) return polls;
    return -1;
  }
  // A whole point at (x, y) for target in mode.
  BOOL Point(int target, int mode, int x, int y) {
    // The order is fixed: begin clears the samples, the polls collect them, and take turns them
    // into the target's raw point. The result is FALSE when mode 1 refuses the point.
    BeginCalibrationPoint(g_TouchCali);
    EXPECT_EQ(Steady(x, y), 16);
    return TakeCalibrationPoint(g_TouchCali, target, mode);
  }

  TempDeviceRoot root;
};

// Values agree when they are less than 20 apart: 119 agrees with 100 but 120 does not. The count
// of agreeing neighbours carries over from one value to the next, and the value at which it
// reaches two is returned. In {100, 119, 300, 301} 100 finds one and 119 finds the second, so the
// result is 119. If it is never reached, the plain mean is returned, 920 / 4 = 230 for the row
// with 120.
TEST(RobustMeanOf, FirstValueOthersAgreeWithElseTheMean) {
  const struct {
    std::vector<int> values;
    int mean;
  } cases[] = {
      {{100, 110, 200, 300}, 110},  // 100 has one neighbour, then 110 brings the shared count to two
      {{100, 150, 200, 250}, 175},
      {{500, 505, 509, 512}, 500},
      {{100, 119, 300, 301}, 119},  // the first value's neighbour is returned, not the first value
      {{100, 120, 300, 400}, 230},  // 20 apart does not agree
      {{-7, -9, 40, 41}, -9},
      {{INT_MAX, INT_MAX - 100, INT_MAX - 200, INT_MAX - 300}, INT_MAX - 150},  // summed in 64 bits
      {{INT_MIN, INT_MAX, 0, 1000}, 249},
      {{42}, 42},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RobustMean(c.values.data(), static_cast<int>(c.values.size())), c.mean) << c.values[0];
  // No values, whether by a null pointer or a count of 0, give 0 and no division.
  EXPECT_EQ(RobustMean(nullptr, 4), 0);
  const int one = 5;
  EXPECT_EQ(RobustMean(&one, 0), 0);
}

TEST_F(Calibration, StepsOfTenStayInAGroupAJumpOfElevenStartsItAgain) {
  BeginCalibrationPoint(g_TouchCali);
  for (int x : {500, 505, 509}) EXPECT_EQ(PollCalibrationPoint(g_TouchCali, kDown, x, 100), CaliPoll::Sampling);
  EXPECT_EQ(g_TouchCali.samples.RawXYmemTempCounter, 3);
  // 512 is 12 from the first sample but only 3 from the one before. The step is measured from
  // sample to sample, so the group is completed. Its value is the robust mean of the four, 500.
  PollCalibrationPoint(g_TouchCali, kDown, 512, 100);
  EXPECT_EQ(g_TouchCali.samples.RawXYmemTempCounter, 0);
  EXPECT_EQ(g_TouchCali.samples.RawXYmemCounter, 1) << "four steady samples make a group";
  EXPECT_EQ(g_TouchCali.samples.RawXmemBuff[0], 500);

  PollCalibrationPoint(g_TouchCali, kDown, 500, 100);
  // The sample that jumped is dropped along with the group it broke: the count is 0, not 1.
  PollCalibrationPoint(g_TouchCali, kDown, 500, 111);  // y jumps by 11
  EXPECT_EQ(g_TouchCali.samples.RawXYmemTempCounter, 0);
  EXPECT_EQ(g_TouchCali.samples.RawXYmemCounter, 1) << "the groups taken stay";
}

TEST_F(Calibration, GroupsThatDriftStartThePointAgain) {
  BeginCalibrationPoint(g_TouchCali);
  // Two groups 5 apart are kept together. The third is steady in itself but too far from the
  // second, so the groups are dropped and a full 16 polls are needed again.
  for (int x : {500, 505}) {
    for (int i = 0; i < 4; ++i) PollCalibrationPoint(g_TouchCali, kDown, x, 200);
  }
  EXPECT_EQ(g_TouchCali.samples.RawXYmemCounter, 2);
  for (int i = 0; i < 4; ++i) PollCalibrationPoint(g_TouchCali, kDown, 516, 200);
  EXPECT_EQ(g_TouchCali.samples.RawXYmemCounter, 0) << "516 lies 11 from 505";
  EXPECT_EQ(Steady(516, 200), 16);
}

TEST_F(Calibration, OnlyValidPenDownSamplesCountAndTwoHundredPollsGiveUp) {
  BeginCalibrationPoint(g_TouchCali);
  for (DWORD flags : {0u, TouchSampleValidFlag, TouchSampleDownFlag})
    EXPECT_EQ(PollCalibrationPoint(g_TouchCali, flags, 300, 300), CaliPoll::Sampling);
  EXPECT_EQ(g_TouchCali.samples.RawXYmemTempCounter, 0);
  // The three polls above count towards the limit although their samples were ignored. This loop
  // makes it 199, and the next poll is the two hundredth.
  for (int poll = 4; poll < TOUCH_CALI_MOST_POLLS; ++poll)
    ASSERT_EQ(PollCalibrationPoint(g_TouchCali, 0, 0, 0), CaliPoll::Sampling) << poll;
  EXPECT_EQ(PollCalibrationPoint(g_TouchCali, 0, 0, 0), CaliPoll::GaveUp);
  BeginCalibrationPoint(g_TouchCali);
  EXPECT_EQ(Steady(300, 300), 16) << "the next press starts afresh";
}

TEST(StoredText, EachTargetReadsItsPair) {
  const WCHAR* text = u"512,300 130,95 120,880 900,870 910,100 ";
  const int expected[5][2] = {{512, 300}, {130, 95}, {120, 880}, {900, 870}, {910, 100}};
  for (int target = 0; target < 5; ++target) {
    int x = -1, y = -1;
    ASSERT_TRUE(ParseStoredCaliPoint(text, target, x, y)) << target;
    EXPECT_EQ(x, expected[target][0]);
    EXPECT_EQ(y, expected[target][1]);
  }
  int x, y;
  EXPECT_FALSE(ParseStoredCaliPoint(text, 5, x, y));
  EXPECT_FALSE(ParseStoredCaliPoint(text, -1, x, y));
}

// Pairs are read from the left until the target's is reached, so damage matters only at or before
// it: with 3;4 in the middle, target 0 still reads 1,2 but target 2 fails. Numbers must fit an
// int; 2147483648 is one too many and is refused, not wrapped.
TEST(StoredText, OnlyPairsOfIntsAreRead) {
  const struct {
    const WCHAR* text;
    int target;
    bool read;
    int x, y;
  } cases[] = {
      {u"-5,7 1,2", 0, true, -5, 7},
      {u"-5,7 1,2", 1, true, 1, 2},  // no trailing blank
      {u"1,2   3,4 ", 1, true, 3, 4},
      {u"2147483647,-2147483648 ", 0, true, INT_MAX, INT_MIN},
      {u"2147483648,1 ", 0, false, 0, 0},
      {u"99999999999999999999999,1 ", 0, false, 0, 0},
      {u"1,2 3;4 5,6 ", 2, false, 0, 0},  // a damaged pair spoils those after it
      {u"1,2 3;4 5,6 ", 0, true, 1, 2},
      {u"12 34 ", 0, false, 0, 0},
      {u",3 ", 0, false, 0, 0},
      {u"1,2x ", 0, false, 0, 0},
      {u"", 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    int x = 0, y = 0;
    EXPECT_EQ(ParseStoredCaliPoint(c.text, c.target, x, y), c.read ? TRUE : FALSE) << c.target;
    if (c.read) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
  }
}

TEST_F(Calibration, ModeOneRefusesAPointFarFromTheStoredOneAndReadsTheRegistryAgain) {
  root.Write("registry.txt", Registry("\"CalibrationData\"=\"512,300 130,95 120,880 900,870 910,100 \"\n"));
  BeginCalibrationRun(g_TouchCali);
  // The stored point is 512,300: 592 - 512 and 300 - 220 are both 80, the largest distance
  // allowed.
  EXPECT_TRUE(Point(0, 1, 592, 220)) << "80 away on both axes passes";
  EXPECT_TRUE(g_TouchCali.bStoredRead);
  EXPECT_EQ(g_TouchCali.storedX[0], 512);
  // The stored y is 95 and 176 - 95 = 81, so one axis alone is enough to refuse. The refused point
  // is not counted, and the stored values are forgotten so that the next attempt reads them
  // afresh.
  EXPECT_FALSE(Point(1, 1, 130, 176)) << "81 away";
  EXPECT_EQ(g_TouchCali.u1FinishedClickCount, 1);
  EXPECT_FALSE(g_TouchCali.bStoredRead);
  EXPECT_EQ(g_TouchCali.storedY[1], 0);
  root.Write("registry.txt", Registry("\"CalibrationData\"=\"512,300 130,176 120,880 900,870 910,100 \"\n"));
  EXPECT_TRUE(Point(1, 1, 130, 176)) << "the stored value changed meanwhile and is read again";
  EXPECT_EQ(g_TouchCali.rawX[1], 130);
  EXPECT_EQ(g_TouchCali.rawY[1], 176);
}

// Mode 1 can compare only with a stored pair. Where none can be read it must accept the points, as
// otherwise a unit with a damaged value could never be calibrated in this mode. The points are far
// from any usual value so that a comparison with leftovers would show.
TEST_F(Calibration, WithNothingUsableStoredModeOneTakesEveryPoint) {
  const std::string storedValues[] = {
      "",                                                         // no value
      "\"CalibrationData\"=dword:00000010\n",                     // not a text
      "\"CalibrationData\"=\"" + std::string(127, '1') + "\"\n",  // fits the buffer, holds no pair
      "\"CalibrationData\"=\"" + std::string(200, '1') + "\"\n",  // longer than the buffer
      "\"CalibrationData\"=\"garbage\"\n",
  };
  for (const std::string& value : storedValues) {
    g_TouchCali = {};
    root.Write("registry.txt", Registry(value));
    BeginCalibrationRun(g_TouchCali);
    for (int target = 0; target < 5; ++target)
      EXPECT_TRUE(Point(target, 1, 3000 + target, 3000)) << value << " target " << target;
    EXPECT_EQ(g_TouchCali.u1FinishedClickCount, 5);
  }
  g_TouchCali = {};
  std::filesystem::remove(root.Path() / "registry.txt");
  BeginCalibrationRun(g_TouchCali);
  EXPECT_TRUE(Point(0, 1, 3000, 3000)) << "no key at all";
}

TEST_F(Calibration, AStoredTextAtTheBufferSizeIsReadTerminated) {
  // Five pairs of the widest ints: 120 characters, the longest text a calibration writes.
  std::string widest;
  // Each pair is 11 + 1 + 11 + 1 = 24 characters, and five make 120. The last pair is the one read
  // back, since a cut text would damage that one first.
  for (int i = 0; i < 5; ++i) widest += "-2147483648,-2147483647 ";
  ASSERT_EQ(widest.size(), 120u);
  root.Write("registry.txt", Registry("\"CalibrationData\"=\"" + widest + "\"\n"));
  BeginCalibrationRun(g_TouchCali);
  BeginCalibrationPoint(g_TouchCali);
  ASSERT_TRUE(g_TouchCali.bStoredRead);
  EXPECT_EQ(std::u16string(g_TouchCali.stored).size(), 120u);
  int x, y;
  ASSERT_TRUE(ParseStoredCaliPoint(g_TouchCali.stored, 4, x, y));
  EXPECT_EQ(x, INT_MIN);
  EXPECT_EQ(y, INT_MIN + 1);
}

// Mode 0 makes no comparison, so the points pass although the stored pairs are all 1,1. Saving
// then replaces that text, with a blank after the last pair too.
TEST_F(Calibration, AFinishedRunStoresItsTextAndInstallsItsPoints) {
  root.Write("registry.txt", Registry("\"CalibrationData\"=\"1,1 1,1 1,1 1,1 1,1 \"\n"));
  BeginCalibrationRun(g_TouchCali);
  const int raw[5][2] = {{2048, 2050}, {400, 390}, {410, 3710}, {3700, 3700}, {3690, 395}};
  for (int target = 0; target < 5; ++target) ASSERT_TRUE(Point(target, 0, raw[target][0], raw[target][1]));
  ASSERT_TRUE(SaveCalibration(g_TouchCali));
  EXPECT_NE(root.Read("registry.txt").find("\"CalibrationData\"=\"2048,2050 400,390 410,3710 3700,3700 3690,395 \""),
            std::string::npos)
      << root.Read("registry.txt");
  // Each entry is a screen position followed by the raw point taken there: the centre first, then
  // top left, bottom left, bottom right and top right, which lie 80 and 48 pixels in from the
  // edges of 800 by 480.
  EXPECT_EQ(hu::device::InstalledTouchCalibration(),
            (std::vector<hu::device::TouchCalibrationPoint>{{400, 240, 2048, 2050},
                                                            {80, 48, 400, 390},
                                                            {80, 432, 410, 3710},
                                                            {720, 432, 3700, 3700},
                                                            {720, 48, 3690, 395}}));
}

// The points themselves are complete, so only the absent key makes the save fail. The panel must
// then be left without the new points, or it would use a calibration that was never stored.
TEST_F(Calibration, WithoutTheRegistryKeyNothingIsInstalled) {
  BeginCalibrationRun(g_TouchCali);
  for (int target = 0; target < 5; ++target) ASSERT_TRUE(Point(target, 0, 100 * (target + 1), 100));
  EXPECT_FALSE(SaveCalibration(g_TouchCali));
  EXPECT_FALSE(hu::device::InstalledTouchCalibration());
}

}  // namespace
