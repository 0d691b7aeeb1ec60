// The text record and the check over it: what a program drew is followed from the bitmap it was
// drawn in to where it was copied, and a text cut, drawn over another or partly painted over is
// found; a text redrawn, repainted whole or ended with an ellipsis is not. A text too small or too
// faint to read at a glance, a picture's label crowding its key's sides or in the wrong language
// for the unit, and a value's digits smaller than their separators, are found too.
#include "hu/text_record.h"

#include <windows.h>
#include "platform/testing/text_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A top-down DIB section in a memory DC: its bits are the record's name for it.
class Picture {
public:
  Picture(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~Picture() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  HDC Dc() const { return m_dc; }
  std::string Name() const {
    char text[32];
    std::snprintf(text, sizeof text, "b%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_bits)));
    return text;
  }
  void Text(const char16_t* text, RECT r, UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE) {
    DrawTextW(m_dc, text, -1, &r, format);
  }
  void Fill(RECT r, COLORREF color = RGB(20, 40, 60)) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(m_dc, &r, brush);
    DeleteObject(brush);
  }
  void CopyFrom(const Picture& from, int x, int y, int w, int h, int xs, int ys) {
    BitBlt(m_dc, x, y, w, h, from.Dc(), xs, ys, SRCCOPY);
  }
  // Black is the key: only the picture's other pixels land.
  void CopyKeyed(const Picture& from, int x, int y, int w, int h) {
    TransparentImage(m_dc, x, y, w, h, from.Dc(), 0, 0, w, h, RGB(0, 0, 0));
  }

private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  void* m_bits = nullptr;
};

class TextRecord : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hu-texts-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    setenv("HU_TEXT_LOG", m_dir.c_str(), 1);
    m_font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  }
  void TearDown() override {
    unsetenv("HU_TEXT_LOG");
    DeleteObject(m_font);
    fs::remove_all(m_dir);
  }
  fs::path Record() const { return m_dir / (fs::read_symlink("/proc/self/exe").filename().string() + ".texts"); }
  static std::vector<std::string> Described(const std::vector<hu::testing::TextMark>& marks,
                                            const hu::testing::ForeignLabels& foreign = {}) {
    std::vector<std::string> out;
    for (const auto& f : hu::testing::CheckTexts(marks, foreign)) out.push_back(hu::testing::Describe(f));
    return out;
  }
  static std::vector<std::string> Kinds(const std::vector<std::string>& faults) {
    std::vector<std::string> kinds;
    for (const std::string& f : faults) kinds.push_back(f.substr(0, f.find(' ')));
    return kinds;
  }
  // What the check says of the texts the picture holds.
  std::vector<std::string> Faults(const Picture& picture) {
    hu::testing::TextReplay replay;
    replay.Feed(Record());
    return Described(replay.On(picture.Name()));
  }
  std::vector<std::string> FaultKinds(const Picture& picture) { return Kinds(Faults(picture)); }
  // The screen that loaded a picture file holding one label, drawn on a key of that width by the
  // image generator, whose record names it `name`.
  hu::testing::TextReplay ScreenWithKey(const std::string& name, const char16_t* label, int keyWidth) {
    Picture key(keyWidth, 50);
    key.Fill({0, 0, keyWidth, 50});
    UseFont(key);
    SetTextColor(key.Dc(), RGB(0xe8, 0xee, 0xf4));
    SetBkMode(key.Dc(), TRANSPARENT);
    key.Text(label, {0, 0, keyWidth, 50}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The generator names its files by host path, the screen by device path.
    hu::text_record::Saved(key.Dc(), "image/" + name);
    hu::testing::TextReplay screen;
    screen.LearnPictures(Record());
    const fs::path loads = m_dir / "screen.load";
    std::ofstream(loads) << "L\tscreen\t" << name << "\n";
    screen.Feed(loads);
    return screen;
  }
  void UseFont(const Picture& p) { SelectObject(p.Dc(), m_font); }

  fs::path m_dir;
  HFONT m_font = nullptr;
};

TEST_F(TextRecord, RecordsEachTextWithItsBoxCellsAndMeasuredExtent) {
  Picture p(200, 60);
  UseFont(p);
  p.Text(u"Radio", {10, 10, 190, 50}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  hu::testing::TextReplay replay;
  replay.Feed(m_dir / (fs::read_symlink("/proc/self/exe").filename().string() + ".texts"));
  ASSERT_EQ(replay.On(p.Name()).size(), 1u);
  const hu::testing::TextMark& m = replay.On(p.Name()).front();
  SIZE extent{};
  GetTextExtentPoint32W(p.Dc(), u"Radio", 5, &extent);
  EXPECT_EQ(m.text, "Radio");
  EXPECT_EQ(m.measured, extent.cx);
  EXPECT_EQ(m.cells.right - m.cells.left, extent.cx);
  EXPECT_EQ(m.cells.left, 10 + (180 - extent.cx) / 2) << "centred in its box";
  ASSERT_TRUE(m.box.has_value());
  EXPECT_EQ(m.box->right, 190);
}

TEST_F(TextRecord, TextCutByItsBoxIsAFaultUnlessAnEllipsisWasAskedFor) {
  struct Case {
    const char* what;
    RECT box;
    UINT format;
    bool fault;
  } cases[] = {
      {"fits", {0, 0, 300, 40}, DT_LEFT | DT_VCENTER | DT_SINGLELINE, false},
      {"too narrow", {0, 0, 60, 40}, DT_LEFT | DT_VCENTER | DT_SINGLELINE, true},
      {"too narrow, not clipped", {0, 0, 60, 40}, DT_LEFT | DT_SINGLELINE | DT_NOCLIP, true},
      {"too narrow, with an ellipsis", {0, 0, 60, 40}, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, false},
      {"too low: the letters' bottoms go", {0, 0, 300, 12}, DT_LEFT | DT_SINGLELINE, true},
  };
  for (const Case& c : cases) {
    Picture p(300, 60);
    UseFont(p);
    p.Text(u"Not connected", c.box, c.format);
    EXPECT_EQ(FaultKinds(p) == std::vector<std::string>{"cut"}, c.fault) << c.what;
    if (!c.fault) { EXPECT_TRUE(Faults(p).empty()) << c.what; }
  }
}

TEST_F(TextRecord, TextOverATextCopiedFromAPictureIsAFault) {
  Picture title(400, 60), screen(800, 480);
  UseFont(title);
  UseFont(screen);
  title.Text(u"Phone", {0, 0, 400, 60}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  screen.CopyFrom(title, 200, 0, 400, 60, 0, 0);
  screen.Text(u"00:12", {310, 0, 490, 60}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const std::vector<std::string> faults = Faults(screen);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].rfind("over \"00:12\" over \"Phone\"", 0), 0u) << faults[0];

  // Beside the title, the clock is fine.
  Picture other(800, 480);
  UseFont(other);
  other.CopyFrom(title, 200, 0, 400, 60, 0, 0);
  other.Text(u"00:12", {620, 0, 800, 60}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_TRUE(Faults(other).empty());
}

TEST_F(TextRecord, TextPartlyPaintedOverIsAFaultUntilRedrawnOrPaintedOverWhole) {
  Picture screen(800, 100), background(800, 100);
  UseFont(screen);
  screen.Text(u"Radio", {300, 10, 500, 48}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  screen.Fill({395, 10, 560, 48});  // an opaque indicator over the title's end
  EXPECT_EQ(FaultKinds(screen), std::vector<std::string>{"covered"});

  // A repaint of that part from a picture holding the whole text makes it whole again.
  UseFont(background);
  background.Text(u"Radio", {300, 10, 500, 48}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  screen.CopyFrom(background, 395, 10, 165, 38, 395, 10);
  EXPECT_TRUE(Faults(screen).empty());

  // Painted over whole, the text is gone, not broken.
  screen.Fill({0, 0, 800, 100});
  hu::testing::TextReplay replay;
  replay.Feed(m_dir / (fs::read_symlink("/proc/self/exe").filename().string() + ".texts"));
  EXPECT_TRUE(replay.On(screen.Name()).empty());
}

// A see-through picture over a text takes nothing of it; one whose own pixels lie over the
// letters garbles them, though the text shows between them.
TEST_F(TextRecord, AKeyedPictureCoversATextWhereItsOwnPixelsLie) {
  Picture screen(800, 100), icon(80, 40);
  UseFont(screen);
  screen.Text(u"Radio", {300, 10, 500, 48}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  screen.CopyKeyed(icon, 380, 10, 80, 40);  // all key
  EXPECT_TRUE(Faults(screen).empty());

  icon.Fill({60, 5, 75, 35});  // a mark at the icon's right end, over the title's middle
  screen.CopyKeyed(icon, 340, 10, 80, 40);
  EXPECT_EQ(FaultKinds(screen), std::vector<std::string>{"covered"});
  screen.CopyKeyed(icon, 600, 10, 80, 40);  // beside the text: the first fault stays, no new one
  EXPECT_EQ(FaultKinds(screen), std::vector<std::string>{"covered"});
}

// A FIFO where the record would be never holds the program: it is refused with one line, and the
// program draws on without the record.
TEST_F(TextRecord, AFifoInPlaceOfTheRecordIsRefusedWithOneLine) {
  const fs::path fifoDir = m_dir / "fifo";
  fs::create_directories(fifoDir);
  const fs::path record = fifoDir / (fs::read_symlink("/proc/self/exe").filename().string() + ".texts");
  ASSERT_EQ(mkfifo(record.c_str(), 0600), 0);
  setenv("HU_TEXT_LOG", fifoDir.c_str(), 1);
  testing::internal::CaptureStderr();
  Picture p(100, 40);
  p.Text(u"On", {0, 0, 100, 40});
  p.Text(u"On", {0, 0, 100, 40});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "HU_TEXT_LOG: " + record.string() + " is not a regular file; drawing on without the record\n");
  EXPECT_FALSE(hu::text_record::On());
}

// A screen's text in a font of the given height, light on the screen's dark panel unless told.
struct Legible {
  const char* what;
  int height;
  COLORREF ink;
  COLORREF panel;
  int opaqueBackground;  // the text's own background, when drawn opaque; -1: transparent
  const char* fault;     // the kind the check finds, or nothing
};

TEST_F(TextRecord, TextTooSmallOrTooFaintToReadAtAGlanceIsAFault) {
  const Legible cases[] = {
      {"capitals of 14 px, light on dark", -20, RGB(0xe8, 0xee, 0xf4), RGB(0x22, 0x30, 0x3c), -1, nullptr},
      {"capitals of about 8 px", -11, RGB(0xe8, 0xee, 0xf4), RGB(0x22, 0x30, 0x3c), -1, "small"},
      {"grey on a grey panel", -20, RGB(0x70, 0x78, 0x80), RGB(0x40, 0x48, 0x50), -1, "faint"},
      {"dark blue on black", -20, RGB(0x20, 0x30, 0x70), RGB(0, 0, 0), -1, "faint"},
      {"light on a light background of its own", -20, RGB(0xe8, 0xee, 0xf4), RGB(0x22, 0x30, 0x3c),
       RGB(0xc0, 0xc8, 0xd0), "faint"},
      {"dark on a light background of its own", -20, RGB(0x10, 0x10, 0x10), RGB(0x22, 0x30, 0x3c),
       RGB(0xc0, 0xc8, 0xd0), nullptr},
  };
  for (const Legible& c : cases) {
    Picture p(300, 60);
    p.Fill({0, 0, 300, 60}, c.panel);
    HFONT font = CreateFontW(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    HGDIOBJ old = SelectObject(p.Dc(), font);
    SetTextColor(p.Dc(), c.ink);
    SetBkMode(p.Dc(), c.opaqueBackground < 0 ? TRANSPARENT : OPAQUE);
    if (c.opaqueBackground >= 0) SetBkColor(p.Dc(), static_cast<COLORREF>(c.opaqueBackground));
    p.Text(u"STEREO", {10, 0, 290, 60});
    SelectObject(p.Dc(), old);
    DeleteObject(font);
    const std::vector<std::string> kinds = FaultKinds(p);
    EXPECT_EQ(kinds, c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{}) << c.what;
  }
}

// A faint text is named by its colours, so that a screen whose design fixes them can name exactly
// those: white on the light grey of a calendar's cells.
TEST_F(TextRecord, AFaintTextIsNamedByItsInkAndWhatLiesBehind) {
  Picture p(300, 60);
  p.Fill({0, 0, 300, 60}, RGB(0xb7, 0xb7, 0xb7));
  UseFont(p);
  SetBkMode(p.Dc(), TRANSPARENT);
  SetTextColor(p.Dc(), RGB(0xff, 0xff, 0xff));
  p.Text(u"17", {10, 0, 290, 60});
  const std::vector<std::string> faults = Faults(p);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("faint \"17\" (contrast 2.0:1, #FFFFFF on #B7B7B7)"), std::string::npos) << faults[0];
}

// The labels of a picture file, as a screen that loaded it holds them.
TEST_F(TextRecord, APicturesLabelCrowdingItsKeysSidesIsAFault) {
  struct Case {
    const char* what;
    const char16_t* label;
    int keyWidth;
    bool fault;
  } cases[] = {
      {"short label in a wide key", u"Next", 160, false},
      {"the label fills the key", u"Disconnect", 104, true},
      {"a single glyph in a narrow key", u"▶", 28, false},
  };
  int picture = 0;
  for (const Case& c : cases) {
    const hu::testing::TextReplay screen =
        ScreenWithKey("app/key" + std::to_string(picture++) + ".bmp", c.label, c.keyWidth);
    ASSERT_EQ(screen.On("screen").size(), 1u) << c.what;
    EXPECT_EQ(Kinds(Described(screen.On("screen"))),
              c.fault ? std::vector<std::string>{"edge"} : std::vector<std::string>{})
        << c.what;
  }
}

// A key of a Chinese unit labelled in English where the unit's table has the Chinese word, whole
// or as a word of the label, is in the wrong language; a name the table leaves as it is (a band)
// and the unit's own word are not. An English unit reads the table the other way round.
TEST_F(TextRecord, APicturesLabelInTheOtherLanguageThanTheUnitsIsAFault) {
  const hu::testing::ForeignLabels english = {{"Prev", "上一曲"}, {"12H", "12小时制"}, {"Next", "下一曲"}};
  const hu::testing::ForeignLabels chinese = {{"上一曲", "Prev"}, {"12小时制", "12H"}};
  struct Case {
    const char* what;
    const char16_t* label;
    const hu::testing::ForeignLabels& foreign;
    const char* fault;  // the fault's start, or nothing
  } cases[] = {
      {"an English label", u"12H", english, "language \"12H\" (the unit's own: 12小时制)"},
      {"an English word beside a sign", u"◀  Prev", english, "language \"◀  Prev\" (\"Prev\", the unit's own: 上一曲)"},
      {"the unit's own word", u"上一曲", english, nullptr},
      {"a band's name", u"FM1", english, nullptr},
      {"a Chinese label on an English unit", u"12小时制", chinese, "language"},
      {"an English label on an English unit", u"12H", chinese, nullptr},
  };
  int picture = 0;
  for (const Case& c : cases) {
    const hu::testing::TextReplay screen = ScreenWithKey("app/lang" + std::to_string(picture++) + ".bmp", c.label, 160);
    const std::vector<std::string> faults = Described(screen.On("screen"), c.foreign);
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << c.what << ": " << faults.front();
      continue;
    }
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << c.what << ": " << faults[0];
  }
}

// A date's digits beside the separators between them ("2026 / 12"): digits with shorter capitals
// than the separator's are a fault; as tall, or far from any separator, they are not.
TEST_F(TextRecord, AValuesDigitsSmallerThanTheirSeparatorsAreAFault) {
  struct Case {
    const char* what;
    int digits;     // the digits' character height
    int separator;  // the separator's
    int gap;        // between them
    bool fault;
  } cases[] = {
      {"small digits beside a tall slash", -18, -30, 12, true},
      {"digits as tall as the slash", -26, -26, 12, false},
      {"digits taller than the slash", -30, -24, 12, false},
      {"small digits far from the slash", -18, -30, 200, false},
  };
  for (const Case& c : cases) {
    Picture p(500, 60);
    p.Fill({0, 0, 500, 60});
    SetTextColor(p.Dc(), RGB(0xe8, 0xee, 0xf4));
    SetBkMode(p.Dc(), TRANSPARENT);
    HFONT digits = CreateFontW(c.digits, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    HFONT separator = CreateFontW(c.separator, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    HGDIOBJ old = SelectObject(p.Dc(), digits);
    SIZE year{};
    GetTextExtentPoint32W(p.Dc(), u"2026", 4, &year);
    p.Text(u"2026", {10, 0, 10 + year.cx, 60});
    SelectObject(p.Dc(), separator);
    const int slash = 10 + year.cx + c.gap;
    p.Text(u"/", {slash, 0, slash + 20, 60});
    SelectObject(p.Dc(), old);
    DeleteObject(digits);
    DeleteObject(separator);
    const std::vector<std::string> faults = Faults(p);
    EXPECT_EQ(Kinds(faults), c.fault ? std::vector<std::string>{"smaller"} : std::vector<std::string>{}) << c.what;
    if (c.fault && !faults.empty()) { EXPECT_EQ(faults[0].rfind("smaller \"2026\" than \"/\"", 0), 0u) << faults[0]; }
  }
}

// A ring keyed over a key's label lets the label through its inside: only where the ring's own
// pixels lie over the letters is the label covered. A picture laid whole over a text hides it
// even where its corners let the rest through.
TEST_F(TextRecord, AKeyedPictureCoversOnlyWhereItsOwnPixelsLie) {
  Picture screen(400, 100), ring(200, 60), header(300, 60);
  screen.Fill({0, 0, 400, 100});
  UseFont(screen);
  SetTextColor(screen.Dc(), RGB(0xe8, 0xee, 0xf4));
  SetBkMode(screen.Dc(), TRANSPARENT);
  screen.Text(u"Next Group", {100, 20, 300, 80}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ring.Fill({0, 0, 200, 4}, RGB(0x4a, 0xa8, 0xff));
  ring.Fill({0, 56, 200, 60}, RGB(0x4a, 0xa8, 0xff));
  ring.Fill({0, 0, 4, 60}, RGB(0x4a, 0xa8, 0xff));
  ring.Fill({196, 0, 200, 60}, RGB(0x4a, 0xa8, 0xff));
  screen.CopyKeyed(ring, 100, 20, 200, 60);
  EXPECT_TRUE(Faults(screen).empty()) << Faults(screen).front();

  header.Fill({4, 0, 296, 60}, RGB(0x30, 0x40, 0x50));  // see-through only at its ends
  screen.CopyKeyed(header, 50, 20, 300, 60);
  hu::testing::TextReplay replay;
  replay.Feed(Record());
  EXPECT_TRUE(replay.On(screen.Name()).empty()) << "hidden, not broken";
}

TEST_F(TextRecord, NothingIsRecordedWhenRecordingIsOff) {
  unsetenv("HU_TEXT_LOG");
  Picture p(100, 40);
  p.Text(u"Off", {0, 0, 100, 40});
  EXPECT_TRUE(fs::is_empty(m_dir));
}

}  // namespace
