// A program that broadcasts one phone record, for the shell's tests of whom it takes records from:
//   home_record_sender WPARAM TYPE SIZE
// sends a BT_TO_HOME record of the type, SIZE bytes of it (53 for a whole one), as WM_COPYDATA to
// every top-level window with the given wParam (a window handle, say, in hexadecimal).
#include <windows.h>
#include "shell/messages/BtToHome.h"

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  BT_TO_HOME record{};
  record.bMarker = BT_TO_HOME_MARKER;
  record.bType = static_cast<BYTE>(std::strtoul(argv[2], nullptr, 0));
  const DWORD size = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 0));
  if (size > sizeof record) return 2;
  COPYDATASTRUCT data{0, size, &record};
  SendMessageW(HWND_BROADCAST, WM_COPYDATA, static_cast<WPARAM>(std::strtoull(argv[1], nullptr, 16)),
               reinterpret_cast<LPARAM>(&data));
  return 0;
}
