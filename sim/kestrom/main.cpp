// kestrom-sim: the phone program's stand-in until the real one is in the tree. The device image
// links it as \ResidentFlash2\app\Kestrom.exe, so the shell starts it and takes its records.
//
// Like the phone program it runs once (a second copy ends at once: the mutex and the window title
// are the application name, which is the program's file name, "Kestrom"), starts hidden unless its
// command line is exactly "show", and reports to the shell with BT_TO_HOME records sent to all
// windows. Every command of the shell it receives is traced (OutputDebugString: standard error,
// and $HU_LOG/kestrom-sim.log), one line each: "[KESTROM-SIM] <name> <wParam>".
//
// Requests: the registered message "KESTROM_SIM_SEND" to its window (or to all windows) sends
// one record, e.g. `winctl post 0xFFFF KESTROM_SIM_SEND 3 5551234`:
//   wParam bits 0..7   the record type (sent as given, also outside 1..12)
//   wParam bits 8..15  the size the record is sent with; 0 for the true 53 bytes
//   wParam bits 16..23 payload byte 4 (the press flag of an MCUPOINT record)
//   lParam             DIAL and INCOMING: the number in decimal, 0 for none;
//                      other types: payload bytes 0..3, high byte first
#include <algorithm>
#include <string>
#include <vector>

#include "BtToHome.h"
#include "ShellMessages.h"
#include "windows.h"

namespace {

constexpr LPCWSTR kClassName = u"KestromSim";

UINT g_uMsgSend = 0;

struct Command {
  UINT message;
  const char16_t* name;
};
constexpr Command kCommands[] = {
    {MSG_HOME_TO_BT_SHOW_A2DP, u"MSG_HOME_TO_BT_SHOW_A2DP"},
    {MSG_HOME_TO_BT_DISCONNECT, u"MSG_HOME_TO_BT_DISCONNECT"},
    {MSG_HOME_TO_BT_SHOW_MAIN, u"MSG_HOME_TO_BT_SHOW_MAIN"},
    {MSG_HOME_TO_BT_HIDE_MAIN, u"MSG_HOME_TO_BT_HIDE_MAIN"},
    {MSG_HOME_TO_BT_MODY_TESTMODE, u"MSG_HOME_TO_BT_MODY_TESTMODE"},
    {MSG_HOME_TO_BT_A2DP_CLOSE, u"MSG_HOME_TO_BT_A2DP_CLOSE"},
    {MSG_HOME_TO_BT_FOREGROUND, u"MSG_HOME_TO_BT_FOREGROUND"},
    {WM_USER_HIDEWINDOW, u"WM_USER_HIDEWINDOW"},
    {WM_USER_CLOSEPOPUP, u"WM_USER_CLOSEPOPUP"},
    {WM_USER_VOLUME, u"WM_USER_VOLUME"},
    {WM_USER_SKINCHANGE, u"WM_USER_SKINCHANGE"},
    {WM_USER_A2DPOPEN, u"WM_USER_A2DPOPEN"},
    {WM_USER_BACKSIGHT, u"WM_USER_BACKSIGHT"},
    {WM_MCU_BTKEY, u"WM_MCU_BTKEY"},
    {WM_MCU_BTSTATUS, u"WM_MCU_BTSTATUS"},
    {WM_MCU_BACKSIGHT, u"WM_MCU_BACKSIGHT"},
};

void Trace(const char16_t* what, WPARAM wParam) {
  WCHAR line[96];
  wsprintfW(line, u"[KESTROM-SIM] %s %u\r\n", what, static_cast<UINT>(wParam));
  OutputDebugStringW(line);
}

void SendRecord(HWND self, WPARAM wParam, LPARAM lParam) {
  BT_TO_HOME record{};
  record.bMarker = BT_TO_HOME_MARKER;
  record.bType = static_cast<BYTE>(wParam & 0xFF);
  if (record.bType == BT_TO_HOME_TYPE_DIAL || record.bType == BT_TO_HOME_TYPE_INCOMING) {
    if (lParam) {
      const std::string number = std::to_string(static_cast<uint32_t>(lParam));
      std::copy(number.begin(), number.end(), record.abPayload);
    }
  } else {
    const auto bytes = static_cast<uint32_t>(lParam);
    for (int i = 0; i < 4; ++i) record.abPayload[i] = static_cast<BYTE>(bytes >> (24 - 8 * i));
    record.abPayload[4] = static_cast<BYTE>(wParam >> 16);
  }
  const size_t size = (wParam >> 8 & 0xFF) ? (wParam >> 8 & 0xFF) : BT_TO_HOME_SIZE;
  std::vector<BYTE> bytes(std::max(size, sizeof record));
  std::copy_n(reinterpret_cast<const BYTE*>(&record), sizeof record, bytes.begin());
  COPYDATASTRUCT data{0, static_cast<DWORD>(size), bytes.data()};
  Trace(u"sent record", record.bType);
  SendMessageW(HWND_BROADCAST, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&data));
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == g_uMsgSend) {
    SendRecord(hwnd, wParam, lParam);
    return 0;
  }
  for (const Command& command : kCommands) {
    if (command.message != message) continue;
    Trace(command.name, wParam);
    if (message == MSG_HOME_TO_BT_SHOW_MAIN || message == MSG_HOME_TO_BT_FOREGROUND) {
      ShowWindow(hwnd, SW_SHOW);
      SetForegroundWindow(hwnd);
    } else if (message == MSG_HOME_TO_BT_HIDE_MAIN) {
      ShowWindow(hwnd, SW_HIDE);
    }
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The application name: the program's file name without its folder and ".exe".
std::u16string AppName() {
  WCHAR path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string name(path);
  name = name.substr(name.find_last_of(u'\\') + 1);
  if (name.size() > 4 && lstrcmpiW(name.c_str() + name.size() - 4, u".exe") == 0) name.resize(name.size() - 4);
  return name;
}

}  // namespace

int main() {
  const std::u16string appName = AppName();
  HANDLE instance = CreateMutexW(nullptr, TRUE, appName.c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(instance);
    OutputDebugStringW(u"[KESTROM-SIM] already running: this copy ends\r\n");
    return 0;
  }
  g_uMsgSend = RegisterWindowMessageW(u"KESTROM_SIM_SEND");
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.lpszClassName = kClassName;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RegisterClassW(&wc);
  const bool show = lstrcmpW(GetCommandLineW(), u"show") == 0;
  HWND hwnd = CreateWindowExW(0, kClassName, appName.c_str(), WS_POPUP | (show ? WS_VISIBLE : 0), 0, 0, 800, 480,
                              nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  OutputDebugStringW(show ? u"[KESTROM-SIM] started shown\r\n" : u"[KESTROM-SIM] started hidden\r\n");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
