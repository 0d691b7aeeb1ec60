// The disc and media screens end to end: the window server, the MCU simulator and the shell as
// real processes; the MCU gets a disc or a USB stick (`mcusim ctl disc|usb ...`), a person taps
// the screen (winctl), and the frame log and the screen show what happened.
#include "hu/text.h"
#include "platform/testing/build_tree.h"
#include "shell/core/base/ShellModes.h"
#include "shell/testing/device_processes.h"
#include "shell/testing/mcu_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using e2e::PauseBetweenPresses;
using e2e::WaitUntil;

#define SKIN(folder, name) u"\\ResidentFlash2\\app\\UI800480\\" folder "\\" name ".bmp"

using shell_test::Bytes;
using shell_test::DiscCommand;
using shell_test::McuFrame;

// A frame of the shell as the MCU's log writes it.
std::string LogLineOf(const Bytes& frame) { return "< " + e2e::FrameText(frame); }
Bytes MediaKey(std::initializer_list<BYTE> key) {
  Bytes data{6};
  data.insert(data.end(), key);
  return McuFrame(COM_CPU_TO_MCU_KEY, data);
}

const std::string kHomeReport = LogLineOf(shell_test::ModeReport(MODE_HOME));
constexpr int kCdRowTop[6] = {93, 147, 198, 250, 301, 353};
constexpr int kUsbRowTop[6] = {80, 133, 185, 237, 288, 340};

class MediaEndToEnd : public e2e::DeviceProcesses {
protected:
  void SetUp() override {
    StartDevice("hu-media");
    ASSERT_TRUE(WaitUntil([&] { return LogCount(kHomeReport) == 1; }));
  }

  // A tap at a person's pace.
  void Touch(int x, int y) {
    PauseBetweenPresses();
    ASSERT_EQ(Tap(x, y), 0);
  }

  // The CD screen with the disc's first page of tracks.
  void LoadCd(int tracks) {
    ASSERT_EQ(McuCtl({"disc", "load", std::to_string(tracks)}), 0);
    ASSERT_TRUE(WaitUntil([&] { return Shows(SKIN("CD", "cda"), 57, kCdRowTop[0]); })) << "the tracks show";
  }
  bool RowShown(int row) { return Shows(SKIN("CD", "cda"), 57, kCdRowTop[row]); }

  // The now-playing page over the CD screen or the browser.
  bool PageShown() { return Shows(SKIN("dvdplay", "prev_up"), 14, 412); }
  // The progress bar's fill at x.
  bool Filled(int x) {
    const hu::Surface shot = Shot();
    return shot.width && (shot.Row(335)[x] & 0xFFFFFF) == 0x1A7718;
  }
};

TEST_F(MediaEndToEnd, TheDiscIconLoadsTheCdAndListsItsTracksByPage) {
  LoadCd(8);
  for (int row = 0; row < 6; ++row) EXPECT_TRUE(RowShown(row)) << row;
  EXPECT_GE(LogCount(LogLineOf(DiscCommand())), 1) << "the shell asks for the disc's screen";

  // Home, then the launcher's disc icon brings the same list back.
  Touch(740, 30);
  ASSERT_TRUE(WaitUntil([&] { return LogCount(kHomeReport) == 2; }));
  ASSERT_TRUE(WaitUntil([&] { return Shows(MAIN_PICTURE("ipod_up"), 217, 24); })) << "the launcher shows";
  Touch(100, 90);
  EXPECT_TRUE(WaitUntil([&] {
    return LogCount(LogLineOf(McuFrame(COM_CPU_TO_MCU_KEY, {1, 3}))) == 1;
  })) << "the disc key";
  // The disc plays on: its now-playing page comes back over the list; closing it shows the list.
  ASSERT_TRUE(WaitUntil([&] { return PageShown(); }));
  Touch(740, 30);
  ASSERT_TRUE(WaitUntil([&] { return RowShown(0) && !PageShown(); }));

  Touch(560, 440);  // the next page: tracks 7 and 8
  ASSERT_TRUE(WaitUntil([&] { return RowShown(1) && !RowShown(2); }));
  Touch(400, 440);  // back to the first
  EXPECT_TRUE(WaitUntil([&] { return RowShown(5); }));
}

TEST_F(MediaEndToEnd, ATappedTrackPlaysWithTimeAndProgressAndSeeksByTapAndDrag) {
  LoadCd(12);
  Touch(300, kCdRowTop[2] + 20);  // track 3: 4:51
  EXPECT_TRUE(WaitUntil([&] { return LogCount(LogLineOf(MediaKey({0x36, 0, 3}))) == 1; })) << "track 3 asked for";
  ASSERT_TRUE(WaitUntil([&] { return PageShown(); })) << "the now-playing page";
  EXPECT_TRUE(WaitUntil([&] { return McuSays({"disc", "state"}, "track 3 state 2"); }));
  EXPECT_TRUE(WaitUntil([&] { return Filled(52); })) << "the bar fills as the track plays";

  // A tap halfway along the bar (x 405 of 50..760): 145 s of 291.
  Touch(405, 335);
  const auto seek = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitUntil([&] { return LogCount(LogLineOf(MediaKey({0x3B, 0, 2, 25}))) == 1; }));
  EXPECT_TRUE(WaitUntil([&] { return Filled(400) && !Filled(420); })) << "the bar at the chosen place";
  // The disc plays on from 145 s: as many seconds further as have passed since, however late the
  // state is asked for.
  EXPECT_TRUE(WaitUntil([&] {
    const std::string state = McuCtlAnswer({"disc", "state"});
    const size_t at = state.find("elapsed ");
    if (at == std::string::npos) return false;
    const int elapsed = std::atoi(state.c_str() + at + 8);
    const auto since = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - seek);
    return elapsed >= 145 && elapsed <= 145 + since.count() + 1;
  }));

  // A drag from x 200 to x 600 seeks where the finger leaves the bar: 225 s.
  PauseBetweenPresses();
  const size_t mark = LogMark();
  ASSERT_EQ(Winctl({"swipe", "200", "335", "600", "335", "400"}), 0);
  EXPECT_TRUE(WaitUntil([&] {
    return LogCount(LogLineOf(MediaKey({0x3B, 0, 3, 45}))) == 1;
  })) << ::testing::PrintToString(ShellFramesSince(mark));
  EXPECT_TRUE(WaitUntil([&] { return Filled(590) && !Filled(620); }));
}

TEST_F(MediaEndToEnd, RepeatAndRandomShowWhatTheMcuReports) {
  LoadCd(5);
  Touch(300, kCdRowTop[0] + 20);
  ASSERT_TRUE(WaitUntil([&] { return PageShown(); }));
  ASSERT_TRUE(WaitUntil([&] { return Shows(SKIN("dvdplay", "repeat_up"), 590, 130); })) << "repeat off";
  Touch(630, 155);  // one
  EXPECT_TRUE(WaitUntil([&] { return Shows(SKIN("dvdplay", "rpt0"), 590, 130); }));
  Touch(630, 155);  // all (an audio CD has no folders)
  EXPECT_TRUE(WaitUntil([&] { return Shows(SKIN("dvdplay", "rpt2"), 590, 130); }));
  EXPECT_EQ(LogCount(LogLineOf(MediaKey({16}))), 2) << "the repeat key twice";
  Touch(720, 155);
  EXPECT_TRUE(WaitUntil([&] { return Shows(SKIN("dvdplay", "random_dn"), 680, 130); })) << "random on";
  EXPECT_TRUE(McuSays({"disc", "state"}, "cd"));
  Touch(720, 155);
  EXPECT_TRUE(WaitUntil([&] { return Shows(SKIN("dvdplay", "random_up"), 680, 130); })) << "random off";
}

TEST_F(MediaEndToEnd, TheNumberPadPicksATrack) {
  LoadCd(12);
  Touch(240, 440);  // the pad
  ASSERT_TRUE(WaitUntil([&] { return Shows(SKIN("num", "n1_up"), 39 + 470, 75 + 20); })) << "the pad";
  Touch(39 + 506, 75 + 52);   // 1
  Touch(39 + 586, 75 + 268);  // 0
  Touch(39 + 343, 75 + 175);  // enter
  EXPECT_TRUE(WaitUntil([&] { return LogCount(LogLineOf(MediaKey({0x36, 0, 10}))) == 1; })) << "track 10";
  EXPECT_TRUE(WaitUntil([&] { return McuSays({"disc", "state"}, "track 10 "); }));
  EXPECT_TRUE(WaitUntil([&] { return !Shows(SKIN("num", "n1_up"), 39 + 470, 75 + 20); })) << "the pad hides";
}

TEST_F(MediaEndToEnd, TheUsbBrowserListsFoldersFilesCategoriesAndPages) {
  ASSERT_EQ(McuCtl({"usb", "load", (hu::testing::SourceTree() / "data" / "mcusim" / "usb.txt").string()}), 0);
  ASSERT_EQ(Mode(MODE_USB), 0);
  // The browser's type icons: 0 folder, 1 song, 14 text.
  auto icon = [&](int index, int row) {
    const std::u16string picture =
        u"\\ResidentFlash2\\app\\UI800480\\usb\\type" + hu::FromUtf8(std::to_string(index)) + u".bmp";
    return Shows(picture.c_str(), 59, kUsbRowTop[row]);
  };
  // The stick's root: three folders, a text, two songs on the first page.
  // The rows come as the MCU's list frames come.
  ASSERT_TRUE(WaitUntil([&] { return icon(0, 0) && icon(0, 2); })) << "the folders";
  EXPECT_TRUE(WaitUntil([&] { return icon(14, 3); })) << "the text file";
  EXPECT_TRUE(WaitUntil([&] { return icon(1, 4); })) << "a song";

  Touch(300, kUsbRowTop[0] + 20);  // into Music
  EXPECT_TRUE(WaitUntil([&] { return LogCount(LogLineOf(MediaKey({'9', 0}))) == 1; })) << "row 0";
  EXPECT_TRUE(WaitUntil([&] { return McuSays({"usb", "state"}, "folder \\Music page 0"); }));
  EXPECT_TRUE(WaitUntil([&] { return icon(0, 0) && icon(0, 2) && icon(1, 3) && icon(1, 4) && !icon(1, 5); }))
      << "the folder's name, two folders, two songs";

  Touch(60, 440);  // the music tab: every song, twelve of them
  EXPECT_TRUE(WaitUntil([&] { return Shows(SKIN("usb", "music_sel"), 10, 411); })) << "the tab is selected";
  EXPECT_TRUE(WaitUntil([&] { return McuSays({"usb", "state"}, "category 1 "); }));
  Touch(735, 440);  // the next page
  EXPECT_TRUE(WaitUntil([&] { return McuSays({"usb", "state"}, "page 1"); }));
  Touch(735, 440);  // the last page had no more: nothing is asked
  PauseBetweenPresses();
  EXPECT_EQ(LogCount(LogLineOf(MediaKey({'1'}))), 1) << "page down only while a further page follows";

  Touch(300, kUsbRowTop[0] + 20);  // a song plays and its page comes up
  EXPECT_TRUE(WaitUntil([&] { return PageShown(); }));
  EXPECT_TRUE(WaitUntil([&] { return McuSays({"usb", "state"}, "state 2"); }));
  EXPECT_TRUE(WaitUntil([&] { return Shows(SKIN("dvdplay", "usb"), 0, 0); })) << "the USB source icon";
}

}  // namespace
