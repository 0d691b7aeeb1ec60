// The sources in the gallery with their media: the radio with stations and presets, a CD from its
// loading to its number pad, a stick and a card with folders, an iPod, and the video inputs and a
// DVD with a picture.
#include <set>
#include <string>
#include <vector>

#include "gallery_fixture.h"

namespace gallery {

namespace {

// The scenario files of the simulators' examples.
std::string Example(const char* name) { return std::string(HU_SOURCE_DIR) + "/data/mcusim/" + name; }

}  // namespace

TEST_F(Gallery, TheRadioAndTheDisc) {
  EnterMode(2);
  size_t mark = LogMark();
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"radio", "stations", "8750", "9010", "9450m", "10170"},
        {"radio", "freq", "9010"},
        {"radio", "pilot", "1"},
        {"radio", "preset", "1", "8750"},
        {"radio", "preset", "2", "9010"},
        {"radio", "preset", "3", "9450"},
        {"radio", "preset", "4", "10170"},
        {"loudness", "on"}})
    ASSERT_EQ(McuCtl(command), 0);
  ASSERT_TRUE(McuAnswered(mark, "55 04 10 40 85 01")) << "loudness on";
  Photograph("50-radio-presets",
             "the radio on 90.10 MHz, a stereo station, four presets stored, loudness on (mcusim ctl radio "
             "stations/freq/pilot/preset, loudness on)",
             kRadioUnitUnderLocal);

  // The MCU reports a disc loading as it would for any disc, and keeps it loading until the
  // gallery has its picture.
  const std::string radio = Front().hwnd;
  ASSERT_EQ(McuCtl({"frame", "55", "05", "10", "49", "09", "01", "01", "97"}), 0);
  ASSERT_TRUE(NewFront(radio));
  ASSERT_TRUE(WaitForPictures({{u"\\ResidentFlash2\\app\\UI800480\\loading\\disk.bmp", 0, 0}})) << "the disc's header";
  // The medium's header lies over the title strip's left end.
  Photograph("51-cd-loading", "the MCU reports a disc loading (0x49 {9, 1, 1}): its spinner turns", {}, Motion::Moving);

  mark = LogMark();
  ASSERT_EQ(McuCtl({"disc", "load", "12"}), 0);
  ASSERT_TRUE(McuAnswered(mark, "55 06 10 49 02 00 00 01")) << "the first track's first second";
  Photograph("52-cd-playing", "an audio CD of 12 tracks put in (mcusim ctl disc load 12): it plays its first track");
  mark = LogMark();
  ASSERT_EQ(TapAt(560, 440), 0);
  ASSERT_TRUE(McuAnswered(mark));
  Photograph("53-cd-list", "the CD screen's page down: tracks 7 to 12");
  const std::string cd = Front().hwnd;
  ASSERT_EQ(TapAt(240, 440), 0);
  ASSERT_TRUE(NewFront(cd));
  ASSERT_EQ(TapAt(625, 270), 0);
  // The pad lies at level 230 over the list it copied from the screen: the list shows through
  // faintly, behind its buttons too. Its entry field is drawn again as a keyed picture with no
  // transparent pixel, which the check counts as letting the entry it replaces through.
  Photograph(
      "54-cd-pad", "the CD screen's 123, then 8 on its pad",
      {"covered \"♪\"", "covered \"Track", "over \"Track", "covered \" / 12\"", "over \"8 / 12\" over \" / 12\""});
}

TEST_F(Gallery, TheFilesAndTheIpod) {
  struct Medium {
    const char* word;
    int mode;
    const char* folder;
    int folderRow;
  };
  const Medium media[] = {{"usb", 26, "Music", 0}, {"sd", 27, "Podcasts", 0}};
  int page = 55;
  for (const Medium& m : media) {
    size_t mark = LogMark();
    ASSERT_EQ(McuCtl({m.word, "load", Example((std::string(m.word) + ".txt").c_str())}), 0);
    ASSERT_TRUE(McuAnswered(mark));
    EnterMode(m.mode);
    ASSERT_TRUE(McuAnswered(mark, "55 04 10 49 00 00")) << "the media list";
    Photograph(std::to_string(page++) + "-" + m.word + "-files",
               std::string("mcusim ctl ") + m.word + " load data/mcusim/" + m.word + ".txt, then its mode (" +
                   std::to_string(m.mode) + "): the folders and files at the top");
    mark = LogMark();
    ASSERT_EQ(TapAt(300, 102 + 52 * m.folderRow), 0);
    ASSERT_TRUE(McuAnswered(mark));
    Photograph(std::to_string(page++) + "-" + m.word + "-folder", std::string("the folder ") + m.folder + " opened");
  }

  size_t mark = LogMark();
  ASSERT_EQ(McuCtl({"ipod", "load", Example("ipod.txt")}), 0);
  ASSERT_EQ(McuCtl({"ipod", "connect"}), 0);
  ASSERT_TRUE(McuAnswered(mark));
  EnterMode(7);
  mark = LogMark();
  ASSERT_EQ(TapAt(730, 440), 0);
  ASSERT_TRUE(McuAnswered(mark));
  Photograph("59-ipod-list", "mcusim ctl ipod load data/mcusim/ipod.txt, ipod connect, the iPod's mode (7), then List");
  mark = LogMark();
  ASSERT_EQ(TapAt(160, 304), 0);
  ASSERT_TRUE(McuAnswered(mark));
  Photograph("60-ipod-tracks", "the list's Track");
  mark = LogMark();
  ASSERT_EQ(TapAt(160, 124), 0);
  ASSERT_TRUE(McuAnswered(mark));
  Photograph("61-ipod-playing", "the first track tapped: it plays");
}

TEST_F(Gallery, TheVideoWithAPicture) {
  EnterMode(37);
  Photograph("62-tv", "the MCU enters the TV (mode 37), its tuner has a picture");
  size_t mark = LogMark();
  ASSERT_EQ(McuCtl({"video", "signal", "0"}), 0);
  ASSERT_TRUE(McuAnswered(mark, "55 04 10 06 81 01"));
  Photograph("63-tv-no-signal", "the TV's picture lost (mcusim ctl video signal 0)");

  EnterMode(5);
  mark = LogMark();
  ASSERT_EQ(McuCtl({"video", "signal", "1"}), 0);
  ASSERT_TRUE(McuAnswered(mark, "55 04 10 06 80 00"));
  Photograph("64-avin-signal",
             "the MCU enters AV-in (mode 5), then its input has a picture (mcusim ctl video signal 1)");

  mark = LogMark();
  ASSERT_EQ(McuCtl({"disc", "load", "dvd"}), 0);
  ASSERT_TRUE(McuAnswered(mark, "55 06 10 49 02 00 00 01")) << "the first chapter's first second";
  Photograph("65-dvd", "a DVD put in (mcusim ctl disc load dvd): it plays");
}

}  // namespace gallery
