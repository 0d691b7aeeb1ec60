// The sources in the gallery with their media, in English and in Chinese: the radio with stations
// and presets, a CD from its loading to its number pad, a stick and a card with folders, an iPod,
// and the video inputs and a DVD with a picture.
#include "gallery_fixture.h"

#include <string>
#include <vector>

namespace gallery {

namespace {

// The scenario files of the simulators' examples.
std::string Example(const char* name) { return (hu::testing::SourceTree() / "data" / "mcusim" / name).string(); }

// Where the loading screen's spinner turns.
constexpr RECT kSpinner{331, 160, 469, 298};

}  // namespace

void Gallery::RadioAndDiscStates() {
  ASSERT_NO_FATAL_FAILURE(EnterScreen(2));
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
             {"The radio on 90.10 MHz, a stereo station, four presets stored, loudness on",
              "mcusim ctl radio stations/freq/pilot/preset, loudness on"},
             {.designed = {kRadioUnitUnderLocal}});

  // The MCU reports a disc loading as it would for any disc, and keeps it loading until the
  // gallery has its picture.
  const std::string radio = Front().hwnd;
  ASSERT_EQ(McuCtl({"frame", "55", "05", "10", "49", "09", "01", "01", "97"}), 0);
  ASSERT_TRUE(NewFront(radio));
  ASSERT_TRUE(WaitForPictures({{u"\\ResidentFlash2\\app\\UI800480\\loading\\disk.bmp", 0, 0}})) << "the disc's header";
  // The medium's header lies over the title strip's left end.
  Photograph("51-cd-loading",
             {"A disc going in: its spinner turns", "the MCU reports a disc loading: frame 0x49 {9, 1, 1}"},
             {.shows = {ShowsOneOf("the disc's header", {"Loading disc", "正在读碟"})}, .moving = kSpinner});

  mark = LogMark();
  ASSERT_EQ(McuCtl({"disc", "load", "12"}), 0);
  ASSERT_TRUE(McuAnswered(mark, "55 06 10 49 02 00 00 01")) << "the first track's first second";
  // The CD screen has no volume indicator: its title bar holds the track and the time.
  Photograph(
      "52-cd-playing", {"An audio CD of 12 tracks: it plays its first track", "mcusim ctl disc load 12"},
      {.shows = {ShowsTexts("the list's rows", {"Track 01", "Track 06"}), ShowsTextWith("the time played", "/03:37")},
       .volume = false});
  mark = LogMark();
  ASSERT_EQ(TapAt(560, 440), 0);
  ASSERT_TRUE(McuAnswered(mark));
  Photograph("53-cd-list", {"The CD's list, a page down: tracks 7 to 12", "the CD screen's ▼ at (560,440)"},
             {.shows = {ShowsTexts("the list's rows", {"Track 07", "Track 12"})}, .volume = false});
  ASSERT_TRUE(TapOpens(240, 440));
  ASSERT_EQ(TapAt(625, 270), 0);
  // The pad lies at level 230 over the list it copied from the screen: the list shows through
  // faintly, behind its buttons too.
  Photograph("54-cd-pad", {"The CD's number pad over its list, 8 typed", "the CD screen's 123, then 8 on its pad"},
             {.shows = {ShowsTexts("the number typed", {"8 / 12"})},
              .volume = false,
              .designed = {{"the pad is blended over the screen at level 230: the list under it shows faintly "
                            "through its background, behind its buttons too",
                            {"covered \"♪\"", "covered \"Track", "over \"Track"}}}});
}

TEST_F(Gallery, TheRadioAndTheDisc) { RadioAndDiscStates(); }

TEST_F(GalleryInChinese, TheRadioAndTheDisc) { RadioAndDiscStates(); }

void Gallery::FilesAndIpodStates() {
  struct Medium {
    const char* word;
    const char* name;
    int mode;
    const char* folder;
    int folderRow;
    std::vector<std::string> rows;        // the list's rows at the top, as the example has them
    std::vector<std::string> folderRows;  // and the folder's
  };
  const Medium media[] = {
      {"usb",
       "USB stick",
       26,
       "Music",
       0,
       {"Music", "Photos", "Video", "readme.txt", "Loose Track 1.mp3", "Loose Track 2.mp3"},
       {"Morning Light", "Night Drive", "夜曲.mp3", "Slow Rain.flac"}},
      {"sd", "SD card", 27, "Podcasts", 0, {"Podcasts", "Camera"}, {"Episode 12.mp3", "Episode 13.mp3"}}};
  int page = 55;
  for (const Medium& m : media) {
    size_t mark = LogMark();
    ASSERT_EQ(McuCtl({m.word, "load", Example((std::string(m.word) + ".txt").c_str())}), 0);
    ASSERT_TRUE(McuAnswered(mark));
    ASSERT_NO_FATAL_FAILURE(EnterScreen(m.mode));
    ASSERT_TRUE(McuAnswered(mark, "55 04 10 49 00 00")) << "the media list";
    Photograph(std::to_string(page++) + "-" + m.word + "-files",
               {std::string("A ") + m.name + " put in: its folders and files at the top",
                std::string("mcusim ctl ") + m.word + " load data/mcusim/" + m.word + ".txt, then mode " +
                    std::to_string(m.mode)},
               {.shows = {ShowsTexts("the list's rows", m.rows)}});
    mark = LogMark();
    ASSERT_EQ(TapAt(300, 102 + 52 * m.folderRow), 0);
    ASSERT_TRUE(McuAnswered(mark));
    Photograph(std::to_string(page++) + "-" + m.word + "-folder",
               {std::string("The folder ") + m.folder + " opened", "its row tapped"},
               {.shows = {ShowsTexts("the folder's rows", m.folderRows)}});
  }

  size_t mark = LogMark();
  ASSERT_EQ(McuCtl({"ipod", "load", Example("ipod.txt")}), 0);
  ASSERT_EQ(McuCtl({"ipod", "connect"}), 0);
  ASSERT_TRUE(McuAnswered(mark));
  ASSERT_NO_FATAL_FAILURE(EnterScreen(7));
  mark = LogMark();
  ASSERT_EQ(TapAt(730, 440), 0);
  ASSERT_TRUE(McuAnswered(mark));
  // The list's page counter has a caption the design fixes in Chinese, whatever the language.
  const Designed pageCounter = {"the page counter's caption, 页：, is Chinese in either language", {}};
  Photograph("59-ipod-list",
             {"An iPod connected, its List: the categories",
              "mcusim ctl ipod load data/mcusim/ipod.txt, ipod connect, mode 7, then List"},
             {.shows = {ShowsTexts("the list's rows", {"Playlist", "Artist", "Album", "Genre", "Track", "Composer"})},
              .designed = {pageCounter}});
  mark = LogMark();
  ASSERT_EQ(TapAt(160, 304), 0);
  ASSERT_TRUE(McuAnswered(mark));
  Photograph("60-ipod-tracks", {"The list's Track: the iPod's tracks", "the category row at (160,304)"},
             {.shows = {ShowsTexts("the list's rows",
                                   {"Sunrise", "Headlights", "Slow Rain", "Coastline", "Harbour Walk", "Overpass"})},
              .designed = {pageCounter}});
  mark = LogMark();
  ASSERT_EQ(TapAt(160, 124), 0);
  ASSERT_TRUE(McuAnswered(mark));
  Photograph("61-ipod-playing", {"The first track tapped: it plays", "the track row at (160,124)"},
             {.shows = {ShowsTexts("the track, its artist and album", {"Sunrise", "Ana Reyes", "Morning Light"})},
              .notes = {"the icons left of the Repeat and Shuffle keys show the play modes; after a touch the "
                        "design also says the repeat mode and the play state in fixed Chinese words for 3 s"}});
}

TEST_F(Gallery, TheFilesAndTheIpod) { FilesAndIpodStates(); }

TEST_F(GalleryInChinese, TheFilesAndTheIpod) { FilesAndIpodStates(); }

void Gallery::VideoStates() {
  ASSERT_NO_FATAL_FAILURE(EnterScreen(37));
  Photograph("62-tv", {"The TV, its tuner with a picture", "the MCU enters mode 37"},
             {.shows = {PanelShows("the tuner's picture", winserver::VideoSource::kTv)}, .volume = false});
  size_t mark = LogMark();
  ASSERT_EQ(McuCtl({"video", "signal", "0"}), 0);
  ASSERT_TRUE(McuAnswered(mark, "55 04 10 06 81 01"));
  Photograph("63-tv-no-signal", {"The TV's picture lost", "mcusim ctl video signal 0"},
             {.shows = {ShowsOneOf("the no-signal sign", {"No Signal", "无信号"})}, .volume = false});

  ASSERT_NO_FATAL_FAILURE(EnterScreen(5));
  mark = LogMark();
  ASSERT_EQ(McuCtl({"video", "signal", "1"}), 0);
  ASSERT_TRUE(McuAnswered(mark, "55 04 10 06 80 00"));
  Photograph("64-avin-signal", {"AV in with a picture on its input", "mode 5, then mcusim ctl video signal 1"},
             {.shows = {PanelShows("the input's picture", winserver::VideoSource::kAvIn)}, .volume = false});

  mark = LogMark();
  ASSERT_EQ(McuCtl({"disc", "load", "dvd"}), 0);
  ASSERT_TRUE(McuAnswered(mark, "55 06 10 49 02 00 00 01")) << "the first chapter's first second";
  Photograph("65-dvd", {"A DVD put in: it plays", "mcusim ctl disc load dvd"},
             {.shows = {PanelShows("the disc's picture", winserver::VideoSource::kDvd)}, .volume = false});
}

TEST_F(Gallery, TheVideoWithAPicture) { VideoStates(); }

TEST_F(GalleryInChinese, TheVideoWithAPicture) { VideoStates(); }

}  // namespace gallery
