/*
 * Prepares what the media screens need to run headless: skins on disk, the language's texts, and
 * the frames that stand for the media module's reports. The skin writers give each picture one
 * flat colour, so a test can tell from a single pixel what is drawn, and they place buttons where
 * the header's tap points expect them. SetUp writes all files before it builds the global skin
 * records from them; TearDown releases these after the base fixture has finished. The frame
 * builders touch none of that state: they put together a payload, high byte first, and wrap it
 * with Media().
 */
#include "media_fixture.h"

#include "shell/core/base/skin_records.h"
#include "shell/screens/media_rules/MediaLabels.h"
#include "skin/skin_doc.h"

namespace media_test {

namespace {

// Turns a place and size into a RECT's edges: Box(170, 412, 140, 58) ends at (310, 470), around
// the tap point kCdNumPad.
RECT Box(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

void WriteCdSkin(const std::filesystem::path& root) {
  TestSkin(root, "CD", "cd")
      .Button("number", 24000, Box(170, 412, 140, 58), ButtonUp(0), ButtonDown(0))
      .Button("pageup", 24001, Box(330, 412, 140, 58), ButtonUp(1), ButtonDown(1))
      .Button("pagedown", 24002, Box(490, 412, 140, 58), ButtonUp(2), ButtonDown(2))
      .Image("title", 800, 480, kStrip)
      .Image("cda", 46, 46, kRowIcon)
      .Image("bar", 618, 46, kHighlight)
      .Image("btmbar", 800, 78, kBottomBar)
      .Image("barbmp", 746, 314, kPanel)
      .Write();
}

// The source badges; narrow, so that the title bar's back button beside them stays in sight.
void WriteSourceBadges(TestSkin& skin) {
  skin.Image("sd", 8, 70, kSourceSd).Image("usb", 8, 70, kSourceUsb).Image("cd", 8, 70, kSourceCd);
}

void WriteDvdPlaySkin(const std::filesystem::path& root) {
  TestSkin page(root, "dvdplay", "dvdplay");
  const char* keys[7] = {"prev", "next", "key11", "key10", "key14", "key15", "audio"};
  // Button i is 100 wide from 14 + 112 * i, so its centre is 64 + 112 * i, the x that
  // PageButton(i) taps.
  for (int i = 0; i < 7; ++i)
    page.Button(keys[i], 19000 + i, Box(14 + 112 * i, 412, 100, 58), ButtonUp(i), ButtonDown(i));
  page.Button("repeat", 19007, Box(590, 130, 80, 50), ButtonUp(7), ButtonDown(7));
  page.Button("random", 19008, Box(680, 130, 80, 50), ButtonUp(8), ButtonDown(8));
  page.Image("title", 800, 480, kStrip).Image("btmbar", 800, 78, kBottomBar).Image("bar", 764, 324, kPanel);
  for (int n = 0; n < 3; ++n) page.Image("freq" + std::to_string(n), 285, 90, DiscFrame(n));
  page.Image("stopfreq", 285, 90, kStopPicture);
  for (int n = 0; n < 6; ++n) page.Image("rpt" + std::to_string(n), 80, 50, RepeatPicture(n));
  WriteSourceBadges(page);
  page.Write();
}

void WriteUsbSkin(const std::filesystem::path& root) {
  TestSkin usb(root, "usb", "usb");
  const char* tabs[4] = {"music", "photo", "video", "file"};
  // The centres fall at 60 + 108 * i, as UsbButton() expects; the three buttons below continue
  // from 520. Only the tabs get a selected picture.
  for (int i = 0; i < 4; ++i)
    usb.Button(tabs[i], 18000 + i, Box(10 + 108 * i, 411, 100, 60), ButtonUp(i), ButtonDown(i), ButtonSelected(i));
  const char* others[3] = {"number", "pageup", "pagedown"};
  for (int i = 0; i < 3; ++i)
    usb.Button(others[i], 18004 + i, Box(470 + 108 * i, 411, 100, 60), ButtonUp(4 + i), ButtonDown(4 + i));
  usb.Image("bar", 746, 318, kPanel).Image("title", 800, 480, kStrip).Image("btmbar", 800, 81, kBottomBar);
  for (int n = 0; n <= 16; ++n) usb.Image("title" + std::to_string(n), 44, 44, TypeIcon(n));
  usb.Image("barbmp", 669, 46, kHighlight);
  WriteSourceBadges(usb);
  usb.Write();
}

void WriteNumSkin(const std::filesystem::path& root) {
  TestSkin num(root, "num", "num");
  for (int d = 0; d <= 9; ++d) {
    // PadKey() gives a key's centre on the screen, so the pad's corner (39, 75) and half the key's
    // size are taken off. Key 1 at (545, 127) starts at (470, 20) in the pad; the wide 0 also
    // starts at 470.
    const POINT key = PadKey(d);
    const int w = d == 0 ? 232 : 72;
    num.Button("n" + std::to_string(d), 22000 + d, Box(key.x - 39 - w / 2, key.y - 75 - 32, w, 64), ButtonUp(d),
               ButtonDown(d));
  }
  num.Button("backspace", 22010, Box(33, 140, 200, 70), ButtonUp(10), ButtonDown(10))
      .Button("enter", 22011, Box(243, 140, 200, 70), ButtonUp(11), ButtonDown(11))
      .Image("background", 728, 319, kPadBackground)
      .Image("numbar", 410, 67, kNumBar)
      .Write();
}

constexpr const char* kMediaTexts =
    "[dvdman]\nlast=Previous\nnext=Next\nstop=Stop\nplay=Play\npause=Pause\nrewind=Rewind\nforward=Forward\n"
    "music=Song\nmusician=Artist\nunknow=Unknown\nalbum=Album\nrepeata=Repeat all\nrepeats=Repeat one\n"
    "repeatd=Repeat folder\nrepeatoff=Repeat off\nradomon=Random on\nradomoff=Random off\n";

// High byte first: 300 becomes 0x01, 0x2C. Bits above the sixteenth are dropped, so 65535 is the
// largest value that survives.
void PutWord(Bytes& data, int value) {
  data.push_back(static_cast<BYTE>(value >> 8));
  data.push_back(static_cast<BYTE>(value));
}

}  // namespace

Bytes TrackInfo(BYTE track, int file, int first, int total, BYTE h, BYTE m, BYTE s) {
  Bytes data{3, track};
  PutWord(data, file);
  PutWord(data, first);
  PutWord(data, total);
  // Four zero bytes follow the length and fill the payload up to 15 bytes.
  data.insert(data.end(), {h, m, s, 0, 0, 0, 0});
  return Media(data);
}

Bytes Utf16(const std::u16string& text) {
  // The count is in bytes, not characters: "Sunrise" gives 14. It has to fit one byte, so a text
  // may have at most 127 UTF-16 units.
  Bytes data{static_cast<BYTE>(text.size() * 2)};
  for (char16_t c : text) PutWord(data, c);
  return data;
}

// The row counts from 1. The bytes are 4, 2, the row, a zero word, the type, the playing mark and
// the counted name; tests that build this frame by hand rely on the same order.
Bytes Item(int row, BYTE type, bool playing, const std::u16string& name) {
  Bytes data{4, 2};
  PutWord(data, row);
  PutWord(data, 0);
  data.push_back(type);
  data.push_back(playing);
  const Bytes text = Utf16(name);
  data.insert(data.end(), text.begin(), text.end());
  return Media(data);
}

Bytes Folder(const std::u16string& path) {
  Bytes data{4, 1};
  const Bytes text = Utf16(path);
  data.insert(data.end(), text.begin(), text.end());
  return Media(data);
}

Bytes Text(BYTE kind, const std::u16string& text) {
  Bytes data{4, 3, kind};
  const Bytes utf16 = Utf16(text);
  data.insert(data.end(), utf16.begin(), utf16.end());
  return Media(data);
}

void MediaFixture::SetUp() {
  ScreenFixture::SetUp();
  WriteCdSkin(Root());
  WriteDvdPlaySkin(Root());
  WriteUsbSkin(Root());
  WriteNumSkin(Root());
  WriteTexts(kMediaTexts);
  ASSERT_TRUE(BuildSkinRecord(g_pCdSkin));
  ASSERT_TRUE(BuildSkinRecord(g_pDvdPlaySkin));
  ASSERT_TRUE(BuildSkinRecord(g_pUsbSkin));
  ASSERT_TRUE(BuildSkinRecord(g_pNumSkin));
}

void MediaFixture::TearDown() {
  // The base goes first, so the records and labels outlive whatever it takes down.
  ScreenFixture::TearDown();
  DeleteSkinRecord(g_pCdSkin);
  DeleteSkinRecord(g_pDvdPlaySkin);
  DeleteSkinRecord(g_pUsbSkin);
  DeleteSkinRecord(g_pNumSkin);
  FreeMediaLabels();
}

}  // namespace media_test
