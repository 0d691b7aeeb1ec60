#include "media_fixture.h"

#include <fstream>

#include "MediaLabels.h"
#include "skin_doc.h"
#include "skin_records.h"

namespace media_test {

namespace {

// One skin file of one-colour pictures under UI800480\<folder>\.
class SkinWriter {
public:
  SkinWriter(const std::filesystem::path& root, std::string folder)
      : m_dir(root / "ResidentFlash2/app/UI800480" / folder), m_folder(std::move(folder)) {
    std::filesystem::create_directories(m_dir);
  }
  std::string Path(const std::string& name) const {
    return "\\ResidentFlash2\\app\\UI800480\\" + m_folder + "\\" + name + ".bmp";
  }
  void Picture(const std::string& element, int w, int h, COLORREF color) {
    WriteBmp(m_dir / (element + ".bmp"), w, h, color);
    m_images += "<" + element + ">" + Path(element) + "</" + element + ">";
  }
  void Button(const std::string& name, int id, int x, int y, int w, int h, COLORREF up, COLORREF down,
              const COLORREF* selected = nullptr) {
    WriteBmp(m_dir / (name + "_up.bmp"), w, h, up);
    WriteBmp(m_dir / (name + "_dn.bmp"), w, h, down);
    m_buttons += "<button><name LocX=\"" + std::to_string(x) + "\" LocY=\"" + std::to_string(y) + "\" width=\"" +
                 std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" id=\"" + std::to_string(id) + "\">" +
                 name + "</name><uppath>" + Path(name + "_up") + "</uppath><dnpath>" + Path(name + "_dn") + "</dnpath>";
    if (selected) {
      WriteBmp(m_dir / (name + "_sel.bmp"), w, h, *selected);
      m_buttons += "<selpath>" + Path(name + "_sel") + "</selpath>";
    }
    m_buttons += "</button>";
  }
  void Write(const std::string& file, const std::string& section) {
    std::ofstream(m_dir / file) << "<skin><" + section + "><buttons>" + m_buttons + "</buttons>" + m_images + "</" +
                                       section + "></skin>";
  }

private:
  std::filesystem::path m_dir;
  std::string m_folder;
  std::string m_images, m_buttons;
};

void WriteCdSkin(const std::filesystem::path& root) {
  SkinWriter cd(root, "CD");
  cd.Button("number", 24000, 170, 412, 140, 58, ButtonUp(0), ButtonDown(0));
  cd.Button("pageup", 24001, 330, 412, 140, 58, ButtonUp(1), ButtonDown(1));
  cd.Button("pagedown", 24002, 490, 412, 140, 58, ButtonUp(2), ButtonDown(2));
  cd.Picture("title", 800, 480, kStrip);
  cd.Picture("cda", 46, 46, kRowIcon);
  cd.Picture("bar", 618, 46, kHighlight);
  cd.Picture("btmbar", 800, 78, kBottomBar);
  cd.Picture("barbmp", 746, 314, kPanel);
  cd.Write("cd.xml", "cd");
}

void WriteDvdPlaySkin(const std::filesystem::path& root) {
  SkinWriter page(root, "dvdplay");
  const char* keys[7] = {"prev", "next", "key11", "key10", "key14", "key15", "audio"};
  for (int i = 0; i < 7; ++i) page.Button(keys[i], 19000 + i, 14 + 112 * i, 412, 100, 58, ButtonUp(i), ButtonDown(i));
  page.Button("repeat", 19007, 590, 130, 80, 50, ButtonUp(7), ButtonDown(7));
  page.Button("random", 19008, 680, 130, 80, 50, ButtonUp(8), ButtonDown(8));
  page.Picture("title", 800, 480, kStrip);
  page.Picture("btmbar", 800, 78, kBottomBar);
  page.Picture("bar", 764, 324, kPanel);
  for (int n = 0; n < 3; ++n) page.Picture("freq" + std::to_string(n), 285, 90, DiscFrame(n));
  page.Picture("stopfreq", 285, 90, kStopPicture);
  for (int n = 0; n < 6; ++n) page.Picture("rpt" + std::to_string(n), 80, 50, RepeatPicture(n));
  // Narrow, so that the title bar's back button beside them stays in sight.
  page.Picture("sd", 8, 70, kSourceSd);
  page.Picture("usb", 8, 70, kSourceUsb);
  page.Picture("cd", 8, 70, kSourceCd);
  page.Write("dvdplay.xml", "dvdplay");
}

void WriteUsbSkin(const std::filesystem::path& root) {
  SkinWriter usb(root, "usb");
  const char* tabs[4] = {"music", "photo", "video", "file"};
  for (int i = 0; i < 4; ++i) {
    const COLORREF selected = ButtonSelected(i);
    usb.Button(tabs[i], 18000 + i, 10 + 108 * i, 411, 100, 60, ButtonUp(i), ButtonDown(i), &selected);
  }
  const char* others[3] = {"number", "pageup", "pagedown"};
  for (int i = 0; i < 3; ++i)
    usb.Button(others[i], 18004 + i, 470 + 108 * i, 411, 100, 60, ButtonUp(4 + i), ButtonDown(4 + i));
  usb.Picture("bar", 746, 318, kPanel);
  usb.Picture("title", 800, 480, kStrip);
  usb.Picture("btmbar", 800, 81, kBottomBar);
  for (int n = 0; n <= 16; ++n) usb.Picture("title" + std::to_string(n), 44, 44, TypeIcon(n));
  usb.Picture("barbmp", 669, 46, kHighlight);
  usb.Picture("sd", 8, 70, kSourceSd);
  usb.Picture("usb", 8, 70, kSourceUsb);
  usb.Picture("cd", 8, 70, kSourceCd);
  usb.Write("usb.xml", "usb");
}

void WriteNumSkin(const std::filesystem::path& root) {
  SkinWriter num(root, "num");
  for (int d = 0; d <= 9; ++d) {
    const POINT key = PadKey(d);
    const int w = d == 0 ? 232 : 72;
    num.Button("n" + std::to_string(d), 22000 + d, key.x - 39 - w / 2, key.y - 75 - 32, w, 64, ButtonUp(d),
               ButtonDown(d));
  }
  num.Button("backspace", 22010, 33, 140, 200, 70, ButtonUp(10), ButtonDown(10));
  num.Button("enter", 22011, 243, 140, 200, 70, ButtonUp(11), ButtonDown(11));
  num.Picture("background", 728, 319, kPadBackground);
  num.Picture("numbar", 410, 67, kNumBar);
  num.Write("num.xml", "num");
}

void WriteTexts(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "ResidentFlash2/app/language");
  std::ofstream(root / "ResidentFlash2/app/language/english.ini")
      << "[dvdman]\nlast=Previous\nnext=Next\nstop=Stop\nplay=Play\npause=Pause\nrewind=Rewind\nforward=Forward\n"
         "music=Song\nmusician=Artist\nunknow=Unknown\nalbum=Album\nrepeata=Repeat all\nrepeats=Repeat one\n"
         "repeatd=Repeat folder\nrepeatoff=Repeat off\nradomon=Random on\nradomoff=Random off\n";
  std::filesystem::create_directories(root / "ResidentFlash/config");
  std::ofstream(root / "ResidentFlash/config/config.ini") << "[language]\nlan=0\n[setting]\nmainbmpindex=0\n";
}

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
  data.insert(data.end(), {h, m, s, 0, 0, 0, 0});
  return Media(data);
}

Bytes Utf16(const std::u16string& text) {
  Bytes data{static_cast<BYTE>(text.size() * 2)};
  for (char16_t c : text) PutWord(data, c);
  return data;
}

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
  const auto& root = m_line.Root();
  WriteCdSkin(root);
  WriteDvdPlaySkin(root);
  WriteUsbSkin(root);
  WriteNumSkin(root);
  WriteTexts(root);
  ASSERT_TRUE(BuildSkinRecord(g_pCdSkin));
  ASSERT_TRUE(BuildSkinRecord(g_pDvdPlaySkin));
  ASSERT_TRUE(BuildSkinRecord(g_pUsbSkin));
  ASSERT_TRUE(BuildSkinRecord(g_pNumSkin));
}

void MediaFixture::TearDown() {
  ScreenFixture::TearDown();
  DeleteSkinRecord(g_pCdSkin);
  DeleteSkinRecord(g_pDvdPlaySkin);
  DeleteSkinRecord(g_pUsbSkin);
  DeleteSkinRecord(g_pNumSkin);
  FreeMediaLabels();
}

}  // namespace media_test
