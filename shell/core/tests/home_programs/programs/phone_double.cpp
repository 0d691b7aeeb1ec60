// The phone program as the shell's tests need it: one copy at a time (a second copy ends at once,
// as the phone program does), a window hidden unless the command line asks to show, and a note
// in phone.log of the device root of how each copy started and of each request from the shell.
// With a file phone-ends in the device root, every copy ends at once; with a file phone-in-call,
// each copy tells the shell at its start, with the phone program's record, that a call is spoken.
#include <windows.h>
#include "hu/device_path.h"
#include "hu/text.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"

#include <fstream>
#include <string>

namespace {

void Note(const std::string& line) {
  std::ofstream(hu::HostPath("phone.log"), std::ios::app) << line << "\n" << std::flush;
}

void ReportCallSpoken() {
  BT_TO_HOME record{};
  record.bMarker = BT_TO_HOME_MARKER;
  record.bType = BT_TO_HOME_TYPE_SPEAKING;
  COPYDATASTRUCT data{0, BT_TO_HOME_SIZE, &record};
  SendMessageW(HWND_BROADCAST, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case MSG_HOME_TO_BT_SHOW_MAIN: Note("show-main " + std::to_string(wParam)); return 0;
    case MSG_HOME_TO_BT_SHOW_A2DP: Note("show-a2dp " + std::to_string(wParam)); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main() {
  const std::string line = hu::ToUtf8(GetCommandLineW());
  // A phone program that cannot start: it ends at once, every time.
  if (std::ifstream(hu::HostPath("phone-ends"))) {
    Note("ends " + line);
    return 1;
  }
  CreateMutexW(nullptr, TRUE, u"Kestrom");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    Note("second " + line);
    return 0;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = u"PhoneDouble";
  RegisterClassW(&wc);
  const DWORD visible = line == "show" || line == "a2dp" ? WS_VISIBLE : 0;
  CreateWindowExW(0, u"PhoneDouble", u"phone", WS_POPUP | visible, 0, 0, 800, 480, nullptr, nullptr, nullptr, nullptr);
  Note("start " + line);
  if (std::ifstream(hu::HostPath("phone-in-call"))) ReportCallSpoken();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
