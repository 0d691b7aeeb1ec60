// The iPod, audio, video and backlight-off screens end to end: the window server, the MCU
// simulator and the shell as real processes on a copy of the device image; the finger is winctl,
// the iPod, the audio processor, the video inputs, the disc and the backlight are the simulator's.
#include "platform/testing/build_tree.h"
#include "shell/core/base/ShellModes.h"
#include "shell/testing/screen_e2e.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using e2e::PauseBetweenPresses;
using e2e::WaitUntil;
using shell_test::McuFrame;

using e2e::Frame;
using e2e::SkinPicture;
const std::string kBeep = Frame(McuFrame(0x05));
std::string Key(BYTE source, BYTE key) { return Frame(McuFrame(0x41, {source, key})); }
std::string Touch(int x, int y, BYTE pressed) {
  return Frame(McuFrame(0x0E, {static_cast<BYTE>(x >> 8), static_cast<BYTE>(x & 0xFF), static_cast<BYTE>(y >> 8),
                               static_cast<BYTE>(y & 0xFF), pressed}));
}

constexpr uint32_t kWhite = 0xFFFFFF;

class SourcesEndToEnd : public e2e::ScreenEndToEnd {
protected:
  void SetUp() override { StartAtHome("hu-sources"); }
  // The frames the shell sent since the mark are these, in this order, and no others.
  bool FramesSince(size_t mark, const std::vector<std::string>& frames) {
    const bool came = WaitUntil([&] { return ShellFramesSince(mark) == frames; });
    // The whole log both ways shows which of the MCU's frames the extra ones answered.
    if (!came)
      ADD_FAILURE() << "the shell's frames: " << ::testing::PrintToString(ShellFramesSince(mark))
                    << "\nthe log from the start, the mark at line " << mark << ": "
                    << ::testing::PrintToString(LogLines());
    return came;
  }
  bool HasFrameSince(size_t mark, const std::string& frame) {
    for (const std::string& f : ShellFramesSince(mark))
      if (f == frame) return true;
    return false;
  }
  int TapCentre(const RECT& r) { return Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  static bool Any(const hu::Surface& shot, const RECT& r, uint32_t pixel) {
    for (int y = r.top; y < r.bottom && y < shot.height; ++y)
      for (int x = r.left; x < r.right && x < shot.width; ++x)
        if ((shot.Row(y)[x] & 0xFFFFFF) == pixel) return true;
    return false;
  }
  bool TextShown(const RECT& r) { return Any(Shot(), r, kWhite); }
};

// --- the iPod

std::u16string Ipod(const std::u16string& name) { return SkinPicture(u"ipod", name); }
RECT IpodButton(int i) {
  if (i < 7) return RECT{20 + 110 * i, 409, 120 + 110 * i, 471};
  constexpr RECT kSide[4] = {{500, 100, 620, 160}, {636, 100, 756, 160}, {568, 200, 688, 280}, {568, 300, 688, 380}};
  return kSide[i - 7];
}
constexpr RECT kTipCell{400, 280, 470, 320};
constexpr RECT kModeTipCell{370, 240, 470, 280};
constexpr RECT kProgressFill{50, 328, 390, 342};
POINT Row(int row) { return POINT{200, 124 + 45 * row}; }

TEST_F(SourcesEndToEnd, TheIpodPlaysWindsAndBrowsesItsListsWithTheTipsOfEach) {
  ASSERT_EQ(McuCtl({"ipod", "load", (hu::testing::SourceTree() / "data" / "mcusim" / "ipod.txt").string()}), 0);
  ASSERT_EQ(McuCtl({"ipod", "connect"}), 0);
  Enter(MODE_IPOD_PLAY);
  ASSERT_TRUE(WaitForPictures({{Ipod(u"playpause_up"), 20, 409},
                               {Ipod(u"list_up"), 680, 409},
                               {Ipod(u"repeat0"), 346, 120},
                               {Ipod(u"rdm0"), 400, 120}}))
      << "the play page";
  EXPECT_FALSE(Shows(Ipod(u"pageup_up").c_str(), 568, 200)) << "the page keys are the list page's";

  size_t mark = LogMark();
  ASSERT_EQ(TapCentre(IpodButton(0)), 0);
  EXPECT_TRUE(FramesSince(mark, {kBeep, Key(7, 4)}));
  EXPECT_TRUE(WaitUntil([&] { return TextShown(kTipCell); })) << "the play state's word";
  EXPECT_TRUE(WaitUntil([&] { return Any(Shot(), kProgressFill, 0x1BA7E6); })) << "the track's progress";
  EXPECT_TRUE(WaitUntil([&] { return !TextShown(kTipCell); })) << "play shows for 3 s only";

  // Next held: the MCU winds forward, and the release skips nothing.
  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(Press(290, 440), 0);
  ASSERT_TRUE(WaitUntil([&] { return HasFrameSince(mark, Key(7, 28)); })) << "the hold's wind after 1 s";
  ASSERT_EQ(Release(290, 440), 0);
  EXPECT_TRUE(FramesSince(mark, {Key(7, 28), kBeep}));
  EXPECT_FALSE(HasFrameSince(mark, Key(7, 2)));

  // Previous tapped: the MCU goes back, the tip says so.
  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(TapCentre(IpodButton(1)), 0);
  EXPECT_TRUE(FramesSince(mark, {kBeep, Key(7, 1)}));
  EXPECT_TRUE(WaitUntil([&] { return TextShown(kTipCell); })) << "the previous track's tip";

  // Repeat: the MCU's answer changes the icon, and the tip shows, the screen having been touched.
  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(TapCentre(IpodButton(7)), 0);
  EXPECT_TRUE(FramesSince(mark, {kBeep, Key(7, 6)}));
  EXPECT_TRUE(WaitForPictures({{Ipod(u"repeat1"), 346, 120}}));
  EXPECT_TRUE(WaitUntil([&] { return TextShown(kModeTipCell); }));

  // The list page: the categories, a playlist, its tracks, and a track that plays.
  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(TapCentre(IpodButton(6)), 0);
  EXPECT_TRUE(FramesSince(mark, {kBeep, Key(7, 26)}));
  ASSERT_TRUE(WaitForPictures({{Ipod(u"music1"), 53, 102},
                               {Ipod(u"music6"), 53, 327},
                               {Ipod(u"pageup_up"), 568, 200},
                               {Ipod(u"pagedown_up"), 568, 300}}))
      << "the six categories and the page keys";
  for (int row : {0, 0, 1}) {  // Playlist, Favourites, Headlights
    PauseBetweenPresses();
    const hu::Surface before = Shot();
    mark = LogMark();
    ASSERT_EQ(Tap(Row(row).x, Row(row).y), 0);
    EXPECT_TRUE(FramesSince(mark, {Key(7, static_cast<BYTE>(8 + row)), kBeep}));
    EXPECT_TRUE(WaitUntil([&] {
      return Changed(before, Shot(), RECT{23, 90, 470, 400}) > 0.01;
    })) << "the next list, then the play page";
  }
  EXPECT_TRUE(WaitUntil([&] { return McuSays({"ipod", "state"}, "playing Headlights"); }));
  EXPECT_TRUE(WaitForPictures({{Ipod(u"repeat1"), 346, 120}})) << "back on the play page";
  EXPECT_FALSE(Shows(Ipod(u"pageup_up").c_str(), 568, 200));
}

// --- the audio page

std::u16string Audio(const std::u16string& name) { return SkinPicture(u"function", name); }

TEST_F(SourcesEndToEnd, TheAudioPageSendsEveryDragStepAndClosesAfterFiveSecondsAlone) {
  ASSERT_EQ(McuCtl({"volume", "15"}), 0);  // the thumb at 437 of the volume's track (335..628)
  size_t mark = LogMark();
  ASSERT_EQ(McuCtl({"audio", "page"}), 0);
  ASSERT_TRUE(WaitForPictures({{Audio(u"eqoff_dn"), 50, 348}})) << "the page, its preset marked";
  EXPECT_TRUE(WaitUntil([&] { return HasFrameSince(mark, Key(1, 0x22)); })) << "it tells the MCU it shows";

  PauseBetweenPresses();
  mark = LogMark();
  const int y = 262;
  ASSERT_EQ(Press(481, y), 0);  // off the thumb: it jumps 44 of its 274 pixels of travel, to 21
  for (int x : {488, 495, 495, 560}) ASSERT_EQ(Winctl({"move", std::to_string(x), std::to_string(y)}), 0);
  // Taken before the release goes: the page cannot close sooner after it than this says.
  const auto released = std::chrono::steady_clock::now();
  ASSERT_EQ(Release(560, y), 0);
  const auto volume = [](BYTE v) { return Frame(McuFrame(0x41, {11, 8, v})); };
  EXPECT_TRUE(FramesSince(mark, {volume(21), volume(22), volume(23), volume(23), volume(32)}))
      << "a frame on every step, the same value again included";
  EXPECT_TRUE(WaitUntil([&] { return McuSays({"audio", "state"}, "volume 32 "); }));

  const std::string left = Frame(McuFrame(0x06, {0}));
  ASSERT_TRUE(WaitUntil([&] { return HasFrameSince(mark, left); })) << "closed by itself";
  EXPECT_GE(std::chrono::steady_clock::now() - released, std::chrono::milliseconds(4500));
  EXPECT_TRUE(WaitUntil([&] { return !Shows(Audio(u"eqoff_dn").c_str(), 50, 348); }));
}

// --- the TV and the AV input

constexpr RECT kTvNoSignal{280, 195, 540, 245};

TEST_F(SourcesEndToEnd, TheTvAndTheAvInputPassTouchesToTheMcuAndShowNoSignal) {
  // A video screen is made anew on each entry, and the shell reports its mode once more when the
  // screen stands: the frames a touch causes come after that.
  const auto stands = [&](int mode) { return LogCount(e2e::ReportLine(mode)) >= 2; };
  Enter(MODE_TV);
  ASSERT_TRUE(WaitUntil([&] { return stands(37); })) << "the TV screen stands";
  ASSERT_TRUE(WaitUntil([&] { return McuSays({"video", "state"}, "ok tv 1"); }));
  PauseBetweenPresses();
  size_t mark = LogMark();
  ASSERT_EQ(Tap(799, 479), 0);
  EXPECT_TRUE(
      FramesSince(mark, {Touch(799, 479, 1), Frame(McuFrame(0x40, {0, 254, 0, 254})), kBeep, Touch(799, 479, 0)}));
  EXPECT_TRUE(McuSays({"video", "state"}, "touch 799,479 up"));

  mark = LogMark();
  ASSERT_EQ(McuCtl({"video", "signal", "0"}), 0);
  EXPECT_TRUE(FramesSince(mark, {Frame(McuFrame(0x09))})) << "the TV tells the MCU";
  EXPECT_TRUE(WaitUntil([&] { return TextShown(kTvNoSignal); })) << "No Signal";
  ASSERT_EQ(McuCtl({"video", "signal", "1"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return !TextShown(kTvNoSignal); }));

  mark = LogMark();
  Enter(MODE_AVIN);
  ASSERT_TRUE(WaitUntil([&] { return stands(5); })) << "the AV input's screen stands";
  EXPECT_TRUE(WaitForPictures({{SkinPicture(u"avin", u"nosignal"), 210, 160}})) << "nothing plugged in";
  EXPECT_TRUE(WaitUntil([&] { return HasFrameSince(mark, Frame(McuFrame(0x09))); }));
  PauseBetweenPresses();
  mark = LogMark();
  ASSERT_EQ(Tap(100, 100), 0);
  EXPECT_TRUE(FramesSince(mark, {kBeep, Touch(100, 100, 1), Touch(100, 100, 0)}));
  ASSERT_EQ(McuCtl({"video", "signal", "1"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return !Shows(SkinPicture(u"avin", u"nosignal").c_str(), 210, 160); }));
}

// --- the disc's video

TEST_F(SourcesEndToEnd, ADvdPlaysBehindItsVideoScreenWhichPassesTheTouchesToTheMcu) {
  ASSERT_EQ(McuCtl({"disc", "load", "dvd"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return McuSays({"disc", "state"}, "track 1 state 2"); })) << "the DVD plays";
  ASSERT_TRUE(WaitUntil([&] {
    return VideoSwitch() == "dvd" && !Shows(u"\\ResidentFlash2\\app\\skin\\skin0.bmp", 0, 0);
  })) << "the DVD's picture on the panel in place of its video screen's wallpaper";
  PauseBetweenPresses();
  const size_t mark = LogMark();
  ASSERT_EQ(Tap(700, 240), 0);  // the right third: the next chapter
  EXPECT_TRUE(FramesSince(mark, {kBeep, Touch(700, 240, 1), Touch(700, 240, 0)}));
  EXPECT_TRUE(WaitUntil([&] { return McuSays({"disc", "state"}, "track 2 "); }));
}

// --- the backlight

TEST_F(SourcesEndToEnd, TheBacklightGoesOffAndATapBringsItBack) {
  const auto black = [&] {
    const hu::Surface shot = Shot();
    for (POINT p : {POINT{10, 10}, POINT{400, 240}, POINT{790, 470}})
      if (p.y >= shot.height || (shot.Row(p.y)[p.x] & 0xFFFFFF) != 0) return false;
    return true;
  };
  // Home's first frame may still be on its way under a loaded machine.
  ASSERT_TRUE(WaitUntil([&] { return !black(); })) << "home is drawn";
  ASSERT_EQ(McuCtl({"backlight", "off"}), 0);
  ASSERT_TRUE(WaitUntil(black)) << "the black screen covers everything";
  const size_t mark = LogMark();
  ASSERT_EQ(Tap(400, 240), 0);
  EXPECT_TRUE(FramesSince(mark, {kBeep}));
  EXPECT_TRUE(WaitUntil([&] { return !black(); })) << "the light is back, and the black screen gone";
  EXPECT_TRUE(McuSays({"state"}, "backlight on"));
}

}  // namespace
