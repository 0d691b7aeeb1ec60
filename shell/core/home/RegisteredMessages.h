// The registered messages the shell shares with the navigation program and the game. They are
// registered while the program's static objects are built, in this order, before the
// application starts; a name another program registered first gets that program's number.
#pragma once

#include <windows.h>

extern const UINT g_uMsgDuvNaviStart;    // "DUV_NAVI_START"
extern const UINT g_uMsgDuvNaviEnd;      // "DUV_NAVI_END"
extern const UINT g_uMsgNaviVoiceStart;  // "NAVI_VOICE_START"
extern const UINT g_uMsgNaviVoiceEnd;    // "NAVI_VOICE_END"
extern const UINT g_uMsgDuvNaviMin;      // "DUV_NAVI_MIN"
extern const UINT g_uMsgNaviStartDone;   // "NAVI_START_DONE"
extern const UINT g_uMsgNaviEndDone;     // "NAVI_END_DONE"
extern const UINT g_uMsgNaviMinWnd;      // "NAVI_MIN_WND"
extern const UINT g_uMsgTiloEnd;         // "TILO_END"
extern const UINT g_uMsgBeep;            // "MSG_BEEP"
