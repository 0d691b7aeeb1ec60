/*
 * Gives the audio page tests a skin of flat colours, known starting values and helpers to open,
 * drag and read the page. Since each picture has one colour, a single pixel tells which picture
 * lies at a place. The skin must be on disk before its record is built, and the record before a
 * page is opened.
 */
#include "audio_fixture.h"

#include "shell/core/base/skin_records.h"
#include "skin/skin_doc.h"

namespace audio_test {

void WriteAudioSkin(const std::filesystem::path& root) {
  TestSkin skin(root, "setting", "function");
  skin.Image("background", 760, 390, kPanel)
      .Image("top", 800, 480, RGB(30, 30, 40))
      .Image("sliderbmplist/sliderbg", 293, 20, kTrack)
      .Image("sliderbmplist/sliderbg1", 293, 20, kFill)
      .Image("sliderbmplist/sliderthumb", 19, 20, kThumb)
      .Image("sliderbmplist/sliderthumb1", 19, 20, RGB(1, 1, 1));
  for (int d = 0; d < 10; ++d) skin.Image("num" + std::to_string(d), 15, 21, Digit(d));
  skin.Image("plus", 15, 21, kPlus).Image("sub", 15, 21, kSub);
  skin.Image("front", 23, 22, kFront).Image("rear", 23, 22, kRear).Image("left", 23, 22, kLeft);
  skin.Image("right", 23, 22, kRight);
  const char* names[5] = {"eq1", "eq2", "eq3", "eq4", "eqoff"};
  for (int i = 0; i < 5; ++i) skin.Button(names[i], 18001 + i, PresetRect(i), RGB(5, 5, 5 + i), PresetDown(i));
  skin.Button("ok", 18006, kOkRect, RGB(6, 6, 6), RGB(200, 200, 200));
  skin.Write("function.xml");
}

void AudioFixture::SetUp() {
  ScreenFixture::SetUp();
  WriteAudioSkin(m_line.Root());
  ASSERT_TRUE(BuildSkinRecord(g_pFunctionSkin));
  // 7 is the middle of 0 to 14, so these sliders start centred.
  for (int i : {MCU_SETTING_BALANCE, MCU_SETTING_FADER, MCU_SETTING_TONE_A, MCU_SETTING_TONE_B}) g_McuSettings[i] = 7;
  StoreVolume(15);
}

void AudioFixture::TearDown() {
  ScreenFixture::TearDown();
  DeleteSkinRecord(g_pFunctionSkin);
}

CFunctionDlg* AudioFixture::OpenPage(BOOL bAutoClose, int nReturn) {
  m_page = Open<CFunctionDlg>(IDD_FUNCTION, bAutoClose, nReturn);
  return m_page;
}

void AudioFixture::ShowAgain() {
  m_ui.Run([&] {
    m_page->ShowWindow(SW_SHOW);
    m_page->SetForegroundWindow();
    m_page->UpdateWindow();
  });
}

// Scans the middle row of the 20-pixel track from its left end, 335, to its right end, 335 + 293 =
// 628. The first pixel in the thumb's colour is its left edge.
int AudioFixture::ThumbLeft(Slider s) {
  const int y = kPlaces[s].trackTop + 10;
  for (int x = 335; x < 628; ++x)
    if (At(x, y) == Pixel(kThumb)) return x;
  return -1;
}

bool AudioFixture::ShowsLevel(Slider s, COLORREF sign, int digit) {
  const SliderPlace& p = kPlaces[s];
  const uint32_t signPixel = At(p.signX + 4, p.levelY + 5);
  // Without a sign the cell must show the bare panel, which also catches a sign left over from
  // before.
  const bool signOk = sign == CLR_INVALID ? signPixel == Pixel(kPanel) : signPixel == Pixel(sign);
  return signOk && At(720, p.levelY + 5) == Pixel(Digit(digit));
}

// Presses at the first x, moves through the others and releases at the last. One x makes a press
// and release without a move; the list must not be empty.
void AudioFixture::DragOn(Slider s, std::initializer_list<int> xs) {
  auto x = xs.begin();
  const POINT first = TrackPoint(s, *x);
  Press(first.x, first.y);
  for (++x; x != xs.end(); ++x) Move(*x, first.y);
  Release(*std::prev(xs.end()), first.y);
}

}  // namespace audio_test
