// The media screens headless (the CD screen, the now-playing page, the media browser and the
// number pad), with skins of one-colour pictures in the device skins' places, the language's
// media texts, and the frames the media module sends and the screens send back.
#pragma once

#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/testing/ScreenFixture.h"
#include "shell/testing/media_probes.h"

#include <string>
#include <vector>

namespace media_test {

using namespace screen_test;

constexpr COLORREF kStrip = RGB(30, 30, 40);  // every screen picture
constexpr COLORREF kPanel = RGB(60, 60, 70);
constexpr COLORREF kBottomBar = RGB(70, 60, 60);
constexpr COLORREF kRowIcon = RGB(0, 160, 160);
constexpr COLORREF kHighlight = RGB(160, 160, 0);
inline COLORREF DiscFrame(int n) { return RGB(200, 100 + 40 * n, 30); }
constexpr COLORREF kStopPicture = RGB(90, 90, 20);
inline COLORREF RepeatPicture(int n) { return RGB(20, 100 + 20 * n, 200); }
constexpr COLORREF kSourceCd = RGB(1, 200, 1), kSourceUsb = RGB(2, 201, 2), kSourceSd = RGB(3, 202, 3);
inline COLORREF TypeIcon(int n) { return RGB(10 * n + 5, 40, 220); }
constexpr COLORREF kPadBackground = RGB(40, 90, 40);
constexpr COLORREF kNumBar = RGB(120, 20, 20);

constexpr uint32_t kWhite = 0xFFFFFF, kOrange = 0xFF7D00, kBlack = 0;
constexpr uint32_t kBarTrack = 0x404040, kBarFill = 0x1A7718;

// The skins' places.
constexpr RECT kCdRows[6] = {{57, 93, 730, 139},  {57, 147, 730, 193}, {57, 198, 730, 244},
                             {57, 250, 730, 296}, {57, 301, 730, 347}, {57, 353, 730, 400}};
constexpr RECT kUsbRows[6] = {{57, 80, 781, 126},  {57, 133, 781, 179}, {57, 185, 781, 231},
                              {57, 237, 781, 283}, {57, 288, 781, 334}, {57, 340, 781, 386}};
inline POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
inline RECT NameArea(const RECT& row) { return RECT{row.left + 60, row.top, row.right, row.bottom}; }
constexpr POINT kCdNumPad{240, 440}, kCdPageUp{400, 440}, kCdPageDown{560, 440};
inline POINT UsbButton(int i) { return POINT{(i < 4 ? 60 + 108 * i : 520 + 108 * (i - 4)), 441}; }
enum UsbButtonIndex { kMusicTab, kPhotoTab, kVideoTab, kFileTab, kUsbNumber, kUsbPageUp, kUsbPageDown };
inline POINT PadKey(int digit) {  // the pad's keys on the screen (the pad stands at (39,75))
  static const POINT keys[10] = {{625, 343}, {545, 127}, {625, 127}, {705, 127}, {545, 199},
                                 {625, 199}, {705, 199}, {545, 271}, {625, 271}, {705, 271}};
  return keys[digit];
}
constexpr POINT kPadBackspace{172, 250}, kPadEnter{382, 250};
// The now-playing page's buttons and areas.
inline POINT PageButton(int i) { return POINT{64 + 112 * i, 441}; }  // 0..6 on the bottom bar
constexpr POINT kRepeatButton{630, 155}, kRandomButton{720, 155};
constexpr RECT kTipArea{600, 210, 740, 240}, kTrackArea{600, 274, 740, 304}, kTitleArea{60, 210, 590, 240},
    kArtistArea{60, 242, 590, 272}, kAlbumArea{60, 274, 590, 304}, kElapsedArea{25, 345, 170, 380},
    kTotalArea{625, 345, 750, 380}, kModeArea{610, 242, 760, 272}, kDigitsArea{400, 130, 500, 180};
constexpr int kBarY = 335;

// What the media module sends (command 0x49).
inline Bytes Media(const Bytes& data) { return McuFrame(COM_MCU_TO_CPU_MEDIA, data); }
inline Bytes PlayState(BYTE state) { return Media({1, state, 0}); }
inline Bytes Elapsed(BYTE h, BYTE m, BYTE s) { return Media({2, h, m, s}); }
// Track or file, first row and total, and the length (hours, minutes, seconds).
Bytes TrackInfo(BYTE track, int file, int first, int total, BYTE h, BYTE m, BYTE s);
inline Bytes RepeatRandom(BYTE repeat, BYTE random) { return Media({5, repeat, random}); }
inline Bytes Category(BYTE category) { return Media({7, category}); }
inline Bytes ListStatus(BYTE status) { return Media({8, status}); }
// A text: its count byte, then UTF-16 high byte first.
Bytes Utf16(const std::u16string& text);
Bytes Item(int row, BYTE type, bool playing, const std::u16string& name);
Bytes Folder(const std::u16string& path);
Bytes Text(BYTE kind, const std::u16string& text);

// What the screens send.
inline Bytes MediaKey(std::initializer_list<BYTE> key) {
  Bytes data{6};
  data.insert(data.end(), key);
  return McuFrame(COM_CPU_TO_MCU_KEY, data);
}
inline Bytes KeyBeep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }
inline Bytes TouchPoint(int x, int y, bool press) {
  return McuFrame(COM_CPU_TO_MCU_TOUCH, {static_cast<BYTE>(x >> 8), static_cast<BYTE>(x), static_cast<BYTE>(y >> 8),
                                         static_cast<BYTE>(y), static_cast<BYTE>(press)});
}

class MediaFixture : public ScreenFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // Any pixel of the area shows that colour (the cores of a text's letters do).
  static bool Shows(const RECT& area, uint32_t pixel) {
    return AnyPixel(area, [&](uint32_t p) { return p == pixel; });
  }
  static bool Blank(const RECT& area, uint32_t text = kWhite) { return !Shows(area, text); }
};

}  // namespace media_test
