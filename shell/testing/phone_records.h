// The phone program's records to the main window, sent by the test program standing in for it.
#pragma once

#include <afxwin.h>
#include "mcu_line.h"
#include "platform/testing/ui_thread.h"
#include "shell/messages/BtToHome.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace home_test {

// The shell takes records only from the process that runs \ResidentFlash2\app\Kestrom.exe: this
// test program is that process from before anything asks the program's path.
inline const bool kPlaysThePhoneProgram = setenv("HU_MODULE", "\\ResidentFlash2\\app\\Kestrom.exe", 1) == 0;

// A record as the phone program sends it: 53 bytes, zero after the payload.
inline BT_TO_HOME Record(BYTE type, const shell_test::Bytes& payload = {}) {
  BT_TO_HOME record{};
  record.bMarker = BT_TO_HOME_MARKER;
  record.bType = type;
  std::copy(payload.begin(), payload.end(), record.abPayload);
  return record;
}
inline BT_TO_HOME Record(BYTE type, const std::string& number) {
  return Record(type, shell_test::Bytes(number.begin(), number.end()));
}

// Sent from this program to the window on its UI thread, with wParam 0, as the phone program's
// SendToHome does.
inline void SendRecord(hu::testing::UiThread& ui, CWnd& home, const void* data, DWORD size) {
  COPYDATASTRUCT copy{0, size, const_cast<void*>(data)};
  ui.Run([&] { home.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)); });
}
inline void SendRecord(hu::testing::UiThread& ui, CWnd& home, const BT_TO_HOME& record) {
  SendRecord(ui, home, &record, sizeof record);
}

}  // namespace home_test
