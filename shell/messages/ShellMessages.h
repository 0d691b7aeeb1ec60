// The window messages that the shell, the phone program and the game share: fixed numbers,
// the MCU notifications and the commands to the phone program. Both programs compare these
// numbers in their window procedures; none is derived from WM_USER. The registered messages are
// the shell's own (shell/core/RegisteredMessages.h).
#pragma once

#include "hu/message_crossing.h"
#include "win/types.h"

// Shell notifications
#define WM_USER_TIMESET 0x4410
#define WM_USER_TOUCH 0x4471
#define WM_USER_CLOCKTICK 0x4472
#define WM_USER_VOLUME 0x4474
#define WM_USER_TRACKTIP 0x4476
#define WM_USER_EQCLOSED 0x4477
#define WM_USER_SHOWEQ 0x4479
#define WM_USER_EQEXIT 0x4480
#define WM_USER_BACKSIGHT 0x4482
#define WM_USER_WHEELREDRAW 0x4483
#define WM_USER_A2DPOPEN 0x4486
#define WM_USER_TOUCHCALI 0x4487
#define WM_USER_LOUDNESS 0x4488
#define WM_USER_TELECONTROLKEY 0x4489
#define ON_COM_ACC_ONOFF 0x4491
#define WM_USER_SKINCHANGE 0x4802
#define WM_USER_BEEP 0x5400
#define WM_USER_HIDEWINDOW 0x5401
#define WM_USER_IPODPLAY 0x5500
#define WM_USER_IPODLIST 0x5501
#define WM_USER_PLAYCLOSED 0x5502
#define WM_USER_CLOSEPOPUP 0x5507
#define WM_USER_SDCARD_IN 0x6500
#define WM_USER_SDCARD_OUT 0x6501
#define WM_USER_GPSSOUND 0x3644

// Commands from the shell to the phone program
#define MSG_HOME_TO_BT_SHOW_A2DP 0x6505
#define MSG_HOME_TO_BT_DISCONNECT 0x6506
#define MSG_HOME_TO_BT_SHOW_MAIN 0x6507
#define MSG_HOME_TO_BT_HIDE_MAIN 0x6508
#define MSG_HOME_TO_BT_MODY_TESTMODE 0x6509
#define MSG_HOME_TO_BT_A2DP_CLOSE 0x6510
#define MSG_HOME_TO_BT_FOREGROUND 0x6511

// Notifications of the MCU frame dispatcher
#define WM_MCU_MEDIASTATE 0x4501
#define WM_MCU_MENU 0x4502
#define WM_MCU_POWEROFF 0x4503
#define WM_MCU_STATUS 0x4504
#define WM_MCU_INFO1 0x4505
#define WM_MCU_POWEROFF2 0x4506
#define WM_MCU_RADIO 0x4507
#define WM_MCU_IPOD 0x4508
#define WM_MCU_AUDIO 0x4509
#define WM_MCU_WHEEL 0x4510
#define WM_MCU_CMD11 0x4512
#define WM_MCU_CMD12 0x4514
#define WM_MCU_BTKEY 0x4515
#define WM_MCU_VOLUME 0x4516
#define WM_MCU_OPTION 0x4517
#define WM_MCU_GPSCARD_QUERY 0x4518
#define WM_MCU_BTSTATUS 0x4519
#define WM_MCU_EQKEY 0x4520
#define WM_MCU_BACKSIGHT 0x4521
#define WM_MCU_BACKLIGHT 0x4522
#define WM_MCU_TIME_QUERY 0x4523
#define WM_MCU_TOUCHCALI 0x4524
#define WM_MCU_MEDIA 0x4800
#define WM_MCU_VIDEOSIGNAL 0x4803

// MCU notifications whose parameters point into the shell's own memory. Only the shell's windows
// read them: the platform layer of each program that marks them drops a copy that would leave
// its process or that arrives from another (the window server passes messages on unread).
inline constexpr UINT kInProcessOnlyMessages[] = {
    WM_MCU_STATUS, WM_MCU_RADIO, WM_MCU_IPOD,      WM_MCU_AUDIO,      WM_MCU_WHEEL, WM_MCU_VOLUME,
    WM_MCU_OPTION, WM_MCU_EQKEY, WM_MCU_TOUCHCALI, WM_MCU_MEDIASTATE, WM_MCU_MEDIA, WM_MCU_VIDEOSIGNAL,
};

// Called as a program starts. WM_MCU_BTSTATUS points into the shell's memory too, but the phone
// program's screens act on its arrival alone: it crosses with both parameters cleared.
inline void MarkShellMessagesForTheLayer() {
  for (UINT m : kInProcessOnlyMessages) hu::MarkInProcessOnly(m);
  hu::MarkCrossesWithoutParameters(WM_MCU_BTSTATUS);
}
