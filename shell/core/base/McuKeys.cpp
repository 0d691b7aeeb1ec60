/*
 * Builds beep, key and touch commands for SendToMcu, giving the data length first.
 */
#include "McuKeys.h"

#include "ShellState.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/McuPoint.h"

void SendKeyBeep() {
  // Read at each call, so a changed setting applies from the next beep.
  if (g_McuSettings[MCU_SETTING_KEYBEEP]) SendToMcu(0, COM_CPU_TO_MCU_BEEP, nullptr);
}

void SendSystemKey(BYTE key) {
  const BYTE frame[2] = {MCU_KEY_SRC_SYSTEM, key};
  SendToMcu(2, COM_CPU_TO_MCU_KEY, frame);
}

void SendMuteKey() {
  SendKeyBeep();
  SendSystemKey(MCU_KEY_VOLUME);
}

void SendMcuTouch(BOOL bUp, int x, int y) {
  const McuPoint point = PackMcuPoint(bUp, x, y);
  SendToMcu(point.size(), COM_CPU_TO_MCU_TOUCH, point.data());
}
