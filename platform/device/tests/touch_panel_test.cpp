// The touch panel stand-in: scripted raw samples come out one per read, in order, and the
// calibration it is given can be read back.
#include "hu/touch_panel.h"

#include <touch.h>
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hu::device::TouchCalibrationPoint;
using hu::device::TouchSample;
using hu::testing::TempDeviceRoot;

// The fields start at 77, so a read that reported success without filling them in could not pass
// for the no-sample answer {0, 0, 0}.
TouchSample Read() {
  TouchSample s{77, 77, 77};
  EXPECT_TRUE(TouchPanelReadCalibrationDrvierPoint(&s.flags, &s.x, &s.y));
  return s;
}

TEST(TouchPanel, QueuedSamplesComeOutOnePerReadThenNoSample) {
  TempDeviceRoot root;
  EXPECT_EQ(Read(), (TouchSample{0, 0, 0})) << "nothing queued";
  // -5 and 70000 must come back unchanged. 70000 does not fit in 16 bits, so a narrowing
  // conversion on the way would show here.
  const TouchSample first[] = {{3, 2048, 1024}, {1, -5, 70000}};
  const TouchSample second[] = {{2, 9, 9}};
  ASSERT_TRUE(hu::device::QueueTouchSamples(first));
  // A second call appends behind the first: 2 + 1 gives the 3 samples counted below.
  ASSERT_TRUE(hu::device::QueueTouchSamples(second));
  // Looking at the queue must not use it up, as the next Read still has to return the first
  // sample.
  EXPECT_EQ(hu::device::QueuedTouchSamples().size(), 3u);
  EXPECT_EQ(Read(), (TouchSample{3, 2048, 1024}));
  EXPECT_EQ(Read(), (TouchSample{1, -5, 70000}));
  EXPECT_EQ(hu::device::QueuedTouchSamples(), (std::vector<TouchSample>{{2, 9, 9}}));
  EXPECT_EQ(Read(), (TouchSample{2, 9, 9}));
  EXPECT_EQ(Read(), (TouchSample{0, 0, 0}));
}

TEST(TouchPanel, LinesWrittenByHandThatAreNoSampleReadAsNoSample) {
  TempDeviceRoot root;
  // Each line costs one read, whether it parses or not. In order: a sample with a CR before its
  // newline, too few numbers, a word, too many numbers, negative flags, a value too large, an
  // empty line, and a sample with extra blanks. The ninth read finds the end of the text.
  root.Write("dev/TOUCH", "3 100 200\r\n3 100\nx 1 2\n3 1 2 3\n-1 1 2\n3 99999999999 1\n\n 3  7\t8 \n");
  const TouchSample expected[] = {{3, 100, 200}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                  {0, 0, 0},     {0, 0, 0}, {3, 7, 8}, {0, 0, 0}};
  for (const TouchSample& e : expected) EXPECT_EQ(Read(), e);
}

TEST(TouchPanel, ClearDropsWhatIsQueued) {
  TempDeviceRoot root;
  const TouchSample samples[] = {{3, 1, 1}, {3, 2, 2}};
  ASSERT_TRUE(hu::device::QueueTouchSamples(samples));
  hu::device::ClearTouchSamples();
  EXPECT_TRUE(hu::device::QueuedTouchSamples().empty());
  EXPECT_EQ(Read(), (TouchSample{0, 0, 0}));
}

TEST(TouchPanel, TheCalibrationGivenIsKeptUntilTheNext) {
  TempDeviceRoot root;
  // No calibration at all is a separate answer from one with no points, hence the test of the
  // result itself before any set.
  EXPECT_FALSE(hu::device::InstalledTouchCalibration());
  // The four arrays run in parallel. Index 1 gives screen (80, 48) and raw (400, 390), which
  // becomes the second point expected below.
  const INT sx[] = {400, 80, 80, 720, 720}, sy[] = {240, 48, 432, 432, 48};
  const INT rx[] = {2048, 400, 410, 3700, 3690}, ry[] = {2050, 390, 3710, 3700, 395};
  ASSERT_TRUE(TouchPanelSetCalibration(5, sx, sy, rx, ry));
  EXPECT_EQ(hu::device::InstalledTouchCalibration(), (std::vector<TouchCalibrationPoint>{{400, 240, 2048, 2050},
                                                                                         {80, 48, 400, 390},
                                                                                         {80, 432, 410, 3710},
                                                                                         {720, 432, 3700, 3700},
                                                                                         {720, 48, 3690, 395}}));
  // The file holds one point a line: screen x, screen y, raw x, raw y.
  EXPECT_EQ(root.Read("dev/TOUCH.calibration"),
            "400 240 2048 2050\n80 48 400 390\n80 432 410 3710\n720 432 3700 3700\n720 48 3690 395\n");

  // Refused calls leave it as it was.
  EXPECT_FALSE(TouchPanelSetCalibration(0, sx, sy, rx, ry));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The arrays hold only 5 entries, so the count has to be refused before any of them is read.
  EXPECT_FALSE(TouchPanelSetCalibration(17, sx, sy, rx, ry));
  EXPECT_FALSE(TouchPanelSetCalibration(5, sx, sy, nullptr, ry));
  EXPECT_EQ(hu::device::InstalledTouchCalibration()->size(), 5u);

  // A shorter set replaces the longer one completely; nothing of the five earlier points may
  // remain.
  ASSERT_TRUE(TouchPanelSetCalibration(1, sx, sy, rx, ry));
  EXPECT_EQ(hu::device::InstalledTouchCalibration(), (std::vector<TouchCalibrationPoint>{{400, 240, 2048, 2050}}));
  root.Write("dev/TOUCH.calibration", "400 240 2048\n");
  EXPECT_FALSE(hu::device::InstalledTouchCalibration()) << "a damaged file is no calibration";
}

}  // namespace
