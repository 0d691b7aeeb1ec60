// The iPod screen alone, headless, with an iPod skin of one-colour pictures in the device skin's
// places; the MCU's reports as the MCU sends them, and the key frames the screen sends.
#pragma once

#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/sources/DlgIpod.h"
#include "shell/testing/ScreenFixture.h"
#include "shell/testing/TestSkin.h"

#include <string>

namespace ipod_test {

using namespace screen_test;

constexpr COLORREF kPanel = RGB(40, 50, 60);
constexpr COLORREF kBarBg = RGB(25, 30, 40);
constexpr COLORREF kSelBar = RGB(240, 200, 0);
constexpr COLORREF kBarColor = RGB(27, 27, 25);
constexpr COLORREF kBarFill = RGB(27, 167, 230);
inline COLORREF Repeat(int i) { return RGB(200, 20 + 60 * i, 20); }
inline COLORREF Random(int i) { return RGB(20, 20 + 60 * i, 200); }
inline COLORREF Music(int i) { return RGB(120, 60, 20 + 30 * i); }

// The eleven buttons in id order: seven on the bottom bar, repeat and random, page up and down.
RECT ButtonRect(int i);
inline POINT ButtonPoint(int i) {
  const RECT r = ButtonRect(i);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
inline RECT RowRect(int row) { return RECT{53, 102 + 45 * row, 390, 147 + 45 * row}; }
inline POINT RowPoint(int row) { return POINT{200, 124 + 45 * row}; }

constexpr RECT kTipCell{400, 280, 470, 320};
constexpr RECT kModeTipCell{370, 240, 470, 280};
constexpr RECT kCounterCell{123, 120, 283, 160};
constexpr RECT kTextLine1{73, 160, 468, 200};
constexpr RECT kElapsedCell{43, 345, 133, 380};
constexpr RECT kTotalCell{390, 345, 460, 380};
constexpr RECT kPageCell{390, 180, 470, 270};
constexpr RECT kRepeatCell{346, 120, 396, 165};
constexpr RECT kRandomCell{400, 120, 470, 165};

// What the screen sends.
inline Bytes IpodKey(BYTE key) { return McuFrame(COM_CPU_TO_MCU_KEY, {7, key}); }
inline Bytes KeyBeep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }
// What the MCU reports.
Bytes Report(std::initializer_list<BYTE> data);
Bytes Numbers(BYTE sub, DWORD first, DWORD second);
Bytes TextReport(BYTE sub, const std::u16string& text);
Bytes ListItem(BYTE item, const std::u16string& text);
Bytes Pages(WORD page, WORD pages);

// The skin with its buttons as given (name, id) in list order; the standard one without.
struct SkinButtonSpec {
  std::string name;
  int id;
  RECT rect;
};
void WriteIpodSkin(const std::filesystem::path& root, const std::vector<SkinButtonSpec>& buttons = {});

class IpodFixture : public ScreenFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // The screen as the main window makes it, shown on its play page.
  CDlgIpod* OpenScreen();
  // Whether the composed screen shows text (white pixels) in r.
  static bool TextIn(const RECT& r);
  static bool Shows(const RECT& r, COLORREF c) { return At(r.left + 2, r.top + 2) == Pixel(c); }
  // The pixels of r, to tell one drawing from another.
  static std::vector<uint32_t> Pixels(const RECT& r);
  void ListPage();

  CDlgIpod* m_ipod = nullptr;
};

}  // namespace ipod_test
