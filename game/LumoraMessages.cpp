/*
 * Registers both messages by name; the ids are 0 before that.
 */
#include "LumoraMessages.h"

UINT g_uMsgTiloEnd = 0;
UINT g_uMsgBeep = 0;

void RegisterLumoraMessages() {
  g_uMsgTiloEnd = RegisterWindowMessageW(u"TILO_END");
  g_uMsgBeep = RegisterWindowMessageW(u"MSG_BEEP");
}
