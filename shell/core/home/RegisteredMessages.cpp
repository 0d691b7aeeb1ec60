#include "RegisteredMessages.h"

// Definitions in one file, so that they are registered in the order they stand here.
const UINT g_uMsgDuvNaviStart = RegisterWindowMessageW(u"DUV_NAVI_START");
const UINT g_uMsgDuvNaviEnd = RegisterWindowMessageW(u"DUV_NAVI_END");
const UINT g_uMsgNaviVoiceStart = RegisterWindowMessageW(u"NAVI_VOICE_START");
const UINT g_uMsgNaviVoiceEnd = RegisterWindowMessageW(u"NAVI_VOICE_END");
const UINT g_uMsgDuvNaviMin = RegisterWindowMessageW(u"DUV_NAVI_MIN");
const UINT g_uMsgNaviStartDone = RegisterWindowMessageW(u"NAVI_START_DONE");
const UINT g_uMsgNaviEndDone = RegisterWindowMessageW(u"NAVI_END_DONE");
const UINT g_uMsgNaviMinWnd = RegisterWindowMessageW(u"NAVI_MIN_WND");
const UINT g_uMsgTiloEnd = RegisterWindowMessageW(u"TILO_END");
const UINT g_uMsgBeep = RegisterWindowMessageW(u"MSG_BEEP");
