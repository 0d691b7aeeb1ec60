// The audio page alone, headless, with an audio skin of one-colour pictures in the device skin's
// places: where its thumbs stand, what its level cells show, and the frames it sends.
#pragma once

#include "shell/core/base/McuAudio.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/sources/FunctionDlg.h"
#include "shell/testing/ScreenFixture.h"
#include "shell/testing/TestSkin.h"

namespace audio_test {

using namespace screen_test;

constexpr COLORREF kPanel = RGB(40, 50, 60);
constexpr COLORREF kTrack = RGB(90, 90, 90);
constexpr COLORREF kFill = RGB(30, 160, 230);
constexpr COLORREF kThumb = RGB(240, 240, 240);
constexpr COLORREF kPlus = RGB(10, 220, 10);
constexpr COLORREF kSub = RGB(220, 10, 10);
constexpr COLORREF kRight = RGB(10, 220, 110);
constexpr COLORREF kLeft = RGB(220, 10, 110);
constexpr COLORREF kFront = RGB(110, 220, 10);
constexpr COLORREF kRear = RGB(220, 110, 10);
inline COLORREF Digit(int d) { return RGB(200, 10 + 20 * d, 50); }
inline COLORREF PresetDown(int i) { return RGB(250, 10 + 40 * i, 100); }

enum Slider { kToneB, kToneA, kVolume, kBalance, kFader };
// The track's top and where the level's sign (or tens digit) and digit lie.
struct SliderPlace {
  int trackTop;
  int signX;
  int levelY;
};
inline constexpr SliderPlace kPlaces[5] = {
    {180, 700, 176}, {108, 700, 100}, {252, 700, 252}, {327, 692, 325}, {399, 692, 397}};
inline POINT TrackPoint(Slider s, int x) { return POINT{x, kPlaces[s].trackTop + 10}; }

// Presets 1..4 and off, in list order, then OK.
inline RECT PresetRect(int i) { return RECT{50, 100 + 62 * i, 210, 156 + 62 * i}; }
inline POINT PresetPoint(int i) { return POINT{130, 128 + 62 * i}; }
constexpr RECT kOkRect{50, 415, 210, 460};

// What the page sends.
inline Bytes AudioKey(BYTE key, BYTE value) { return McuFrame(COM_CPU_TO_MCU_KEY, {11, key, value}); }
inline Bytes SystemKey(BYTE key) { return McuFrame(COM_CPU_TO_MCU_KEY, {1, key}); }
inline Bytes KeyBeep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }
inline Bytes AudioLeft() { return McuFrame(COM_CPU_TO_MCU_EQEXIT, {0}); }
// What the MCU reports: 0x81 {preset, tone A, tone B, balance, fader, loudness}.
inline Bytes ToneReport(BYTE preset, BYTE a, BYTE b, BYTE balance, BYTE fader) {
  return McuFrame(COM_MCU_TO_CPU_AUDIO, {0x81, preset, a, b, balance, fader, 0});
}

// Writes the audio skin into the device root.
void WriteAudioSkin(const std::filesystem::path& root);

class AudioFixture : public ScreenFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // The page as its owner makes it; it shows and slides in at once.
  CFunctionDlg* OpenPage(BOOL bAutoClose, int nReturn);
  // Shows it again as the main window does, and lets it slide in.
  void ShowAgain();

  // The x of the thumb's left edge on the slider's track; -1 when no thumb shows.
  static int ThumbLeft(Slider s);
  // The level cell shows this sign picture (CLR_INVALID: none) and this digit.
  static bool ShowsLevel(Slider s, COLORREF sign, int digit);
  static bool Shows(const RECT& r, COLORREF c) { return At(r.left + 2, r.top + 2) == Pixel(c); }

  void DragOn(Slider s, std::initializer_list<int> xs);

  CFunctionDlg* m_page = nullptr;
};

}  // namespace audio_test
