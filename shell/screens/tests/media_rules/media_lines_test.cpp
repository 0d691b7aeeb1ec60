// The title, artist and album lines: labels from the language, the built-in texts without them,
// and MCU texts that are too long for a line or carry no terminator.
#include "platform/testing/temp_device_root.h"
#include "shell/screens/media_rules/MediaLabels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr const char* kEnglish = "[dvdman]\nmusic=Song\nmusician=Artist\nunknow=Unknown\nalbum=Album\n";

class MediaLinesTest : public ::testing::Test {
protected:
  void UseLanguage(const char* texts) {
    m_root.Write("ResidentFlash/config/config.ini", "[language]\nlan=0\n");
    if (texts)
      m_root.Write("ResidentFlash2/app/language/english.ini", texts);
    else
      std::filesystem::remove(m_root.Path() / "ResidentFlash2/app/language/english.ini");
    LoadMediaLabels();
  }
  void TearDown() override { FreeMediaLabels(); }

  hu::testing::TempDeviceRoot m_root;
};

std::u16string Line(MediaLabel label, LPCWSTR text) {
  WCHAR line[MEDIA_LINE_CHARS];
  BuildMediaLine(line, label, text);
  return line;
}

TEST_F(MediaLinesTest, LabelsFromTheLanguageOrTheBuiltInTexts) {
  struct Case {
    const char* texts;  // the language's [dvdman], NULL for no language file
    MediaLabel label;
    const char16_t* text;
    const char16_t* line;
  };
  const Case cases[] = {
      {kEnglish, MEDIA_LABEL_SONG, u"Sunrise", u"Song:Sunrise"},
      {kEnglish, MEDIA_LABEL_ARTIST, u"Ana Reyes", u"Artist:Ana Reyes"},
      {kEnglish, MEDIA_LABEL_ALBUM, u"", u"Album:Unknown"},
      {nullptr, MEDIA_LABEL_SONG, u"Sunrise", u"歌曲名:Sunrise"},
      {nullptr, MEDIA_LABEL_ARTIST, u"", u"艺术家:未知"},
      {nullptr, MEDIA_LABEL_ALBUM, u"Blue", u"专  辑:Blue"},
      {nullptr, MEDIA_LABEL_ALBUM, u"", u"专  辑:未知"},
      // Without the no-name label an empty text falls back whole, label and all.
      {"[dvdman]\nmusician=Artist\n", MEDIA_LABEL_ARTIST, u"", u"艺术家:未知"},
      {"[dvdman]\nmusician=Artist\n", MEDIA_LABEL_ARTIST, u"Mo", u"Artist:Mo"},
  };
  for (const Case& c : cases) {
    UseLanguage(c.texts);
    EXPECT_EQ(Line(c.label, c.text), c.line) << (c.texts ? "labels" : "no labels");
  }
}

TEST_F(MediaLinesTest, TrackAndStartLines) {
  MediaTexts texts;
  UseLanguage(nullptr);
  BuildCdStartTexts(texts);
  EXPECT_EQ(std::u16string(texts.szTitle), u"歌曲名:Track0");
  EXPECT_EQ(std::u16string(texts.szArtist), u" 艺术家:未知");
  EXPECT_EQ(std::u16string(texts.szAlbum), u" 专辑:未知");
  BuildTrackLine(texts.szTitle, 7);
  EXPECT_EQ(std::u16string(texts.szTitle), u"歌曲名:Track07");

  UseLanguage(kEnglish);
  BuildCdStartTexts(texts);
  EXPECT_EQ(std::u16string(texts.szTitle), u"Song:Track0");
  EXPECT_EQ(std::u16string(texts.szArtist), u"Artist:Unknown");
  EXPECT_EQ(std::u16string(texts.szAlbum), u"Album:Unknown");
  BuildTrackLine(texts.szTitle, 12);
  EXPECT_EQ(std::u16string(texts.szTitle), u"Song:Track12");
}

// An MCU text fills its record's room (254 characters); with a label before it the line is longer
// than a line holds. It is cut, and nothing past the line is written.
TEST_F(MediaLinesTest, OverlongAndUnterminatedTextsAreCutToTheLine) {
  UseLanguage("[dvdman]\nmusician=A much longer artist label\nalbum=Album\n");
  struct {
    WCHAR line[MEDIA_TITLE_CHARS];
    WCHAR guard[8];
  } title;
  struct {
    WCHAR line[MEDIA_LINE_CHARS];
    WCHAR guard[8];
  } artist;
  std::fill(std::begin(title.guard), std::end(title.guard), u'#');
  std::fill(std::begin(artist.guard), std::end(artist.guard), u'#');

  WCHAR overlong[MCU_TEXT_CHARS];
  std::fill(std::begin(overlong), std::end(overlong), u'x');
  overlong[MCU_TEXT_CHARS - 1] = 0;
  BuildMediaLine(artist.line, MEDIA_LABEL_ARTIST, overlong);
  EXPECT_EQ(std::u16string(artist.line).size(), MEDIA_LINE_CHARS - 1u);
  EXPECT_EQ(std::u16string(artist.line).substr(0, 28), u"A much longer artist label:x");

  // The whole room taken by characters, no terminator: read as far as the room, no further.
  WCHAR unterminated[MCU_TEXT_CHARS + 4];
  std::fill(std::begin(unterminated), std::end(unterminated), u'y');
  BuildMediaLine(title.line, MEDIA_LABEL_ALBUM, unterminated);
  EXPECT_EQ(std::u16string(title.line).size(), MEDIA_TITLE_CHARS - 1u);
  EXPECT_EQ(McuTextLength(unterminated), MCU_TEXT_CHARS);

  EXPECT_EQ(std::u16string(title.guard, 8), u"########");
  EXPECT_EQ(std::u16string(artist.guard, 8), u"########");
}

TEST(McuTextTest, NamesCompareOverTheirRoom) {
  WCHAR a[MCU_TEXT_CHARS + 1], b[MCU_TEXT_CHARS + 1];
  std::fill(std::begin(a), std::end(a), u'n');
  std::fill(std::begin(b), std::end(b), u'n');
  b[MCU_TEXT_CHARS] = u'z';  // beyond the room
  EXPECT_TRUE(SameMcuText(a, b));
  b[MCU_TEXT_CHARS - 1] = u'z';
  EXPECT_FALSE(SameMcuText(a, b));
  EXPECT_TRUE(SameMcuText(u"", nullptr));
  EXPECT_FALSE(SameMcuText(u"Song", u"Song 2"));
}

}  // namespace
