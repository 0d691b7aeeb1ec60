#include "radio_fixture.h"

#include <fstream>

#include "skin_doc.h"
#include "skin_records.h"

namespace radio_test {

namespace {

constexpr const char* kFolder = "ResidentFlash2/app/UI800480/radio/";

std::string DevicePath(const std::string& name) { return "\\ResidentFlash2\\app\\UI800480\\radio\\" + name + ".bmp"; }

std::string Element(const std::string& name, const std::string& file) {
  return "<" + name + ">" + DevicePath(file) + "</" + name + ">";
}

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
    data.push_back(static_cast<BYTE>(f >> 8));
    data.push_back(static_cast<BYTE>(f));
  }
  return McuFrame(COM_MCU_TO_CPU_RADIO, data);
}

void WriteRadioSkin(const std::filesystem::path& root) {
  const auto folder = root / kFolder;
  auto picture = [&](const std::string& name, int w, int h, COLORREF c) { WriteBmp(folder / (name + ".bmp"), w, h, c); };
  std::string xml = "<skin><radio>" + Element("title", "screen") + "<buttons>";
  picture("screen", 800, 480, kTitleStrip);
  for (int i = 0; i < 9; ++i) {
    const RECT r = ButtonRect(i);
    const std::string name = kButtons[i].name;
    picture(name + "_up", 82, 62, ButtonUp(i));
    picture(name + "_dn", 82, 62, ButtonDown(i));
    xml += "<button><name LocX=\"" + std::to_string(r.left) + "\" LocY=\"" + std::to_string(r.top) +
           "\" width=\"82\" height=\"62\" id=\"" + std::to_string(kButtons[i].id) + "\">" + name + "</name><uppath>" +
           DevicePath(name + "_up") + "</uppath><dnpath>" + DevicePath(name + "_dn") + "</dnpath></button>";
  }
  xml += "</buttons>";
  picture("bar", 724, 316, kBar);
  picture("menubar", 800, 81, kMenuBar);
  picture("freqbar", 238, 77, kFreqBar);
  xml += Element("bar", "bar") + Element("menubar", "menubar") + Element("freqbar", "freqbar");
  for (int n = 0; n <= 10; ++n) {
    const std::string k = std::to_string(n);
    picture("number" + k, 56, 70, Number(n));
    picture("freq" + k, n == 10 ? 10 : 20, 34, SmallNumber(n));
    xml += Element("number" + k, "number" + k);
  }
  for (int n = 0; n <= 10; ++n) xml += Element("freq" + std::to_string(n), "freq" + std::to_string(n));
  for (int v = 0; v < 2; ++v) {
    const std::string k = std::to_string(v);
    picture("loc" + k, 56, 32, kLoc[v]);
    picture("st" + k, 56, 32, kSt[v]);
    picture("stst" + k, 56, 32, kStSt[v]);
  }
  for (const char* stem : {"loc", "st", "stst"})
    for (int v = 0; v < 2; ++v) xml += Element(stem + std::to_string(v), stem + std::to_string(v));
  for (int b = 0; b < 5; ++b) {
    picture("band" + std::to_string(b), 72, 36, BandColor(b));
    xml += Element("band" + std::to_string(b), "band" + std::to_string(b));
  }
  picture("hz0", 64, 34, kMhz);
  picture("hz1", 64, 34, kKhz);
  xml += Element("hz0", "hz0") + Element("hz1", "hz1") + "</radio></skin>";
  std::ofstream(folder / "radio.xml") << xml;

  std::filesystem::create_directories(root / "ResidentFlash2/app/language");
  std::ofstream(root / "ResidentFlash2/app/language/english.ini") << "[radio]\nsearch1=Seek\nscan=Scan\n";
  std::filesystem::create_directories(root / "ResidentFlash/config");
  std::ofstream(root / "ResidentFlash/config/config.ini") << "[language]\nlan=0\n[setting]\nmainbmpindex=0\n";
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
  ScreenFixture::TearDown();
  FreeRadioSkin();
}

bool RadioFixture::ShowsLarge(const std::vector<std::pair<int, int>>& glyphs, COLORREF unit) {
  for (const auto& [x, image] : glyphs)
    if (At(x + 20, 150) != Pixel(Number(image))) return false;
  return At(680, 195) == Pixel(unit);
}

bool RadioFixture::DigitAreaBare() {
  return !AnyPixel(RECT{200, 110, 645, 190}, [](uint32_t p) { return p != BarPixel(); }) &&
         !AnyPixel(RECT{650, 180, 724, 218}, [](uint32_t p) { return p != BarPixel(); });
}

}  // namespace radio_test
