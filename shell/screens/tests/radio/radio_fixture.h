// The radio screen alone, headless, with a radio skin of one-colour pictures in the device
// skin's places, its texts, and the frames the MCU sends it and the screen sends back.
#pragma once

#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/radio/DlgRadio.h"
#include "shell/testing/ScreenFixture.h"
#include "shell/testing/radio_probe.h"

#include <array>
#include <string>
#include <vector>

namespace radio_test {

using namespace screen_test;

inline COLORREF Number(int image) { return RGB(200, 10 + 20 * image, 30); }       // 10: the point
inline COLORREF SmallNumber(int image) { return RGB(30, 10 + 20 * image, 200); }  // 10: the point
constexpr COLORREF kMhz = RGB(90, 200, 90);
constexpr COLORREF kKhz = RGB(90, 90, 200);
inline COLORREF BandColor(int band) { return RGB(120, 40 * band + 20, 60); }
constexpr COLORREF kSt[2] = {RGB(11, 12, 13), RGB(210, 40, 40)};
constexpr COLORREF kStSt[2] = {RGB(14, 15, 16), RGB(40, 210, 40)};
constexpr COLORREF kLoc[2] = {RGB(17, 18, 19), RGB(40, 40, 210)};
constexpr COLORREF kBar = RGB(60, 60, 70);
constexpr COLORREF kMenuBar = RGB(70, 60, 60);
constexpr COLORREF kFreqBar = RGB(250, 250, 0);
constexpr COLORREF kTitleStrip = RGB(30, 30, 40);

// The skin's buttons in list order, where the device skin has them.
struct RadioButton {
  const char* name;
  int id;
};
inline constexpr RadioButton kButtons[9] = {{"seekdown", 11001}, {"backward", 11009}, {"forward", 11008},
                                            {"seekup", 11002},   {"band", 11004},     {"scan", 11005},
                                            {"loc", 11003},      {"st", 11006},       {"audio", 11007}};
enum ButtonIndex { kSeekDown, kBackward, kForward, kSeekUp, kBandButton, kScan, kLocButton, kStButton, kAudio };
inline RECT ButtonRect(int i) { return RECT{8 + 88 * i, 409, 90 + 88 * i, 471}; }
inline POINT ButtonPoint(int i) { return POINT{49 + 88 * i, 440}; }

inline RECT PresetCell(int i) {
  const int left = 43 + 238 * (i % 3), top = i < 3 ? 234 : 311;
  return RECT{left, top, left + 238, i < 3 ? 311 : 387};
}
inline POINT PresetPoint(int i) {
  const RECT r = PresetCell(i);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The tuner panel as the screen shows it: drawn at level 230 over the wallpaper.
uint32_t BarPixel();

// What the MCU sends.
inline Bytes Tuning(BYTE status, unsigned freq) {
  return McuFrame(COM_MCU_TO_CPU_RADIO, {0x81, status, static_cast<BYTE>(freq >> 8), static_cast<BYTE>(freq)});
}
inline Bytes FastPath(unsigned freq) {
  return McuFrame(COM_MCU_TO_CPU_MEDIASTATE, {0x81, 0, static_cast<BYTE>(freq >> 8), static_cast<BYTE>(freq)});
}
Bytes Report(int preset, int band, int status, const std::array<unsigned, 7>& freqs);
inline Bytes ShortReport(int preset) { return McuFrame(COM_MCU_TO_CPU_RADIO, {0x80, static_cast<BYTE>(preset)}); }
inline Bytes Indicator(BYTE sub, BYTE value) { return McuFrame(COM_MCU_TO_CPU_RADIO, {sub, value}); }
inline Bytes Stored(BYTE preset, unsigned freq) {
  return McuFrame(COM_MCU_TO_CPU_RADIO, {0x83, preset, static_cast<BYTE>(freq >> 8), static_cast<BYTE>(freq)});
}
// What the screen sends.
inline Bytes RadioKey(BYTE key) { return McuFrame(COM_CPU_TO_MCU_KEY, {2, key}); }
inline Bytes KeyBeep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }

inline constexpr std::array<unsigned, 7> kFm1{8750, 8750, 9010, 9800, 10060, 10420, 10800};

// Writes the radio skin (and the texts) into the device root and builds the record.
void WriteRadioSkin(const std::filesystem::path& root);
void FreeRadioSkin();

class RadioFixture : public ScreenFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the screen; it shows and slides in at once, as on its first entry.
  void OpenRadio() { m_radio = Open<CDlgRadio>(IDD_RADIO); }
  // The screen as the MCU fills it on the radio mode: FM1 at 87.50 MHz, preset 1 current.
  void Fill() { FromMcu({Report(1, 0, 0, kFm1)}); }
  // The large display shows the frequency: every one of its pictures at its place.
  bool ShowsLarge(const std::vector<std::pair<int, int>>& glyphs, COLORREF unit);
  bool DigitAreaBare();
  void Touch(POINT p) { Tap(p.x, p.y); }
  RadioProbe Probe() const { return RadioProbe(*m_radio); }

  CDlgRadio* m_radio = nullptr;
};

}  // namespace radio_test
