/*
 * Supplies the radio tests with a skin on disk, the record built from it, and pixel checks against
 * its colours. Each picture is one flat colour, so a single sampled pixel tells which picture
 * stands at a place. SetUp writes the skin before it builds the record, and a test opens the
 * screen only after that. The record, the frequencies and the blink phase are globals, so TearDown
 * resets them for the next test.
 */
#include "radio_fixture.h"

#include "shell/core/base/skin_records.h"
#include "skin/skin_doc.h"

namespace radio_test {

namespace {

// Mixes each 8-bit channel on its own, and the added 127 rounds to nearest: 60 over 100 at level
// 230 is (13800 + 2500 + 127) / 255 = 64, where plain division would give 63.
uint32_t Blend(COLORREF picture, COLORREF under, uint32_t level) {
  const uint32_t p = Pixel(picture), u = Pixel(under);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t a = (p >> shift) & 0xFF, b = (u >> shift) & 0xFF;
    out |= ((a * level + b * (255 - level) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

uint32_t BarPixel() { return Blend(kBar, kWallpaper, 230); }

Bytes Report(int preset, int band, int status, const std::array<unsigned, 7>& freqs) {
  Bytes data{0x80, static_cast<BYTE>(preset), static_cast<BYTE>(band), static_cast<BYTE>(status)};
  for (unsigned f : freqs) {
    // High byte first: 8750 is 0x222E and goes out as 0x22, 0x2E.
    data.push_back(static_cast<BYTE>(f >> 8));
    data.push_back(static_cast<BYTE>(f));
  }
  return McuFrame(COM_MCU_TO_CPU_RADIO, data);
}

void WriteRadioSkin(const std::filesystem::path& root) {
  TestSkin skin(root, "radio", "radio");
  skin.Image("title", 800, 480, kTitleStrip);
  for (int i = 0; i < 9; ++i) skin.Button(kButtons[i].name, kButtons[i].id, ButtonRect(i), ButtonUp(i), ButtonDown(i));
  skin.Image("bar", 724, 316, kBar).Image("menubar", 800, 81, kMenuBar).Image("freqbar", 238, 77, kFreqBar);
  for (int n = 0; n <= 10; ++n) {
    skin.Image("number" + std::to_string(n), 56, 70, Number(n));
    skin.Image("freq" + std::to_string(n), n == 10 ? 10 : 20, 34, SmallNumber(n));
  }
  const std::pair<std::string, const COLORREF*> indicators[3] = {{"loc", kLoc}, {"st", kSt}, {"stst", kStSt}};
  for (const auto& [stem, looks] : indicators)
    for (int v = 0; v < 2; ++v) skin.Image(stem + std::to_string(v), 56, 32, looks[v]);
  for (int b = 0; b < 5; ++b) skin.Image("band" + std::to_string(b), 72, 36, BandColor(b));
  skin.Image("hz0", 64, 34, kMhz).Image("hz1", 64, 34, kKhz).Write();
  WriteEnglishTexts(root, "[radio]\nsearch1=Seek\nscan=Scan\n");
}

void FreeRadioSkin() {
  DeleteSkinRecord(g_pRadioSkin);
  for (unsigned& f : g_RadioFreq) f = 0;
  g_bBlinkPhase = 0;
}

void RadioFixture::SetUp() {
  ScreenFixture::SetUp();
  WriteRadioSkin(m_line.Root());
  ASSERT_TRUE(BuildSkinRecord(g_pRadioSkin));
}

void RadioFixture::TearDown() {
  // The base goes first, so the skin record outlives whatever it closes.
  ScreenFixture::TearDown();
  FreeRadioSkin();
}

bool RadioFixture::ShowsLarge(const std::vector<std::pair<int, int>>& glyphs, COLORREF unit) {
  for (const auto& [x, image] : glyphs)
    if (At(x + 20, 150) != Pixel(Number(image))) return false;
  return At(680, 195) == Pixel(unit);
}

// Two areas are checked, the digits and then the unit to their right.
bool RadioFixture::DigitAreaBare() {
  return !AnyPixel(RECT{200, 110, 645, 190}, [](uint32_t p) { return p != BarPixel(); }) &&
         !AnyPixel(RECT{650, 180, 724, 218}, [](uint32_t p) { return p != BarPixel(); });
}

}  // namespace radio_test
