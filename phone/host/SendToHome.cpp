/*
 * Builds the phone's records and broadcasts them: the typed senders go through SendHomeRecord,
 * which fills a zeroed record, and that through SendToHome, which marks and sends it.
 */
#include "SendToHome.h"

#include "shell/messages/BtToHome.h"
#include "shell/messages/McuPoint.h"

#include <algorithm>

// `rec` must hold BT_TO_HOME_SIZE bytes; the marker overwrites the first.
LRESULT SendToHome(BYTE* rec) {
  rec[0] = BT_TO_HOME_MARKER;
  COPYDATASTRUCT data{0, BT_TO_HOME_SIZE, rec};
  return ::SendMessageW(HWND_BROADCAST, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

LRESULT SendHomeRecord(BYTE type, const BYTE* payload, int size) {
  BT_TO_HOME record{};
  record.bType = type;
  // A longer payload is cut to BT_TO_HOME_PAYLOAD_SIZE bytes.
  if (payload && size > 0) std::copy_n(payload, std::min(size, BT_TO_HOME_PAYLOAD_SIZE), record.abPayload);
  return SendToHome(reinterpret_cast<BYTE*>(&record));
}

void SendBeep() { SendHomeRecord(BT_TO_HOME_TYPE_BEEP, nullptr, 0); }

void SendMcuPointRecord(BOOL bUp, int x, int y) {
  const McuPoint point = PackMcuPoint(bUp, x, y);
  SendHomeRecord(BT_TO_HOME_TYPE_MCUPOINT, point.data(), point.size());
}

void SendMcuPoint(BOOL bUp, int x, int y) {
  if (!bUp) SendBeep();
  SendMcuPointRecord(bUp, x, y);
}
