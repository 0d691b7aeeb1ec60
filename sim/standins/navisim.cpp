// navisim: the navigation program's stand-in. It announces its start to every window with
// "DUV_NAVI_START", sends the other navigation messages when asked with WM_COMMAND (README.md),
// and ends on WM_CLOSE. With NAVISIM_HOLD naming a file of the device, its window appears only
// once that file exists: a navigation program that is slow to start.
#include "StandInWindow.h"
#include "hu/text.h"

#include <cstdlib>

namespace {

// WM_COMMAND identifiers 1..8 send these names in this order, posted to every window.
constexpr LPCWSTR kNaviMessages[] = {
    u"DUV_NAVI_START", u"DUV_NAVI_END",    u"NAVI_VOICE_START", u"NAVI_VOICE_END",
    u"DUV_NAVI_MIN",   u"NAVI_START_DONE", u"NAVI_END_DONE",    u"NAVI_MIN_WND",
};
// The voice-prompt sound switch the head unit listens for (low byte of wParam: on or off).
constexpr UINT kGpsSoundMessage = 0x3644;
constexpr WORD kSoundOnCommand = 9;
constexpr WORD kSoundOffCommand = 10;

void Announce(LPCWSTR name) { PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(name), 0, 0); }

void OnRequest(WORD id) {
  if (id >= 1 && id <= std::size(kNaviMessages)) Announce(kNaviMessages[id - 1]);
  if (id == kSoundOnCommand || id == kSoundOffCommand)
    PostMessageW(HWND_BROADCAST, kGpsSoundMessage, id == kSoundOnCommand ? 1 : 0, 0);
}

void PaintMap(HDC dc, const RECT& client) {
  HBRUSH land = CreateSolidBrush(RGB(34, 92, 70));
  FillRect(dc, &client, land);
  DeleteObject(land);
  HBRUSH road = CreateSolidBrush(RGB(200, 190, 120));
  const RECT roads[] = {{0, 300, 800, 316}, {380, 0, 396, 480}, {0, 120, 800, 128}};
  for (const RECT& r : roads) FillRect(dc, &r, road);
  DeleteObject(road);
}

void WaitForHoldFile() {
  const char* hold = std::getenv("NAVISIM_HOLD");
  if (!hold || !*hold) return;
  const std::u16string file = hu::FromUtf8(hold);
  while (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(20);
}

}  // namespace

int main() {
  WaitForHoldFile();
  static const StandInLook look{u"NaviSim", u"Navigation", PaintMap, OnRequest};
  if (!CreateStandInWindow(look)) return 1;
  Announce(u"DUV_NAVI_START");
  return RunStandIn();
}
