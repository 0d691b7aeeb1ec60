// The commands of the frames the MCU sends, by the notification each becomes (McuDispatcher.cpp;
// the messages are in ShellMessages.h). Commands above COM_MCU_TO_CPU_LAST, and those between the
// ones named, are dropped.
#pragma once

#define COM_MCU_TO_CPU_STATUS 0x00
#define COM_MCU_TO_CPU_INFO1 0x01
#define COM_MCU_TO_CPU_POWEROFF2 0x02
#define COM_MCU_TO_CPU_POWEROFF 0x03
#define COM_MCU_TO_CPU_BTKEY 0x04
#define COM_MCU_TO_CPU_VIDEOSIGNAL 0x06
#define COM_MCU_TO_CPU_GPSCARD_QUERY 0x07
#define COM_MCU_TO_CPU_BTSTATUS 0x08
#define COM_MCU_TO_CPU_BACKLIGHT 0x09
#define COM_MCU_TO_CPU_MENU 0x10
#define COM_MCU_TO_CPU_CMD11 0x11
#define COM_MCU_TO_CPU_CMD12 0x12
#define COM_MCU_TO_CPU_EQKEY 0x20
#define COM_MCU_TO_CPU_BACKSIGHT 0x21
#define COM_MCU_TO_CPU_TIME_QUERY 0x22
#define COM_MCU_TO_CPU_TOUCHCALI 0x23
#define COM_MCU_TO_CPU_VOLUME 0x40
#define COM_MCU_TO_CPU_MEDIASTATE 0x41  // with d0 0x81 and d1 0: the radio's frequency while tuning
#define COM_MCU_TO_CPU_RADIO 0x42
#define COM_MCU_TO_CPU_IPOD 0x43
#define COM_MCU_TO_CPU_AUDIO 0x44
#define COM_MCU_TO_CPU_WHEEL 0x45
#define COM_MCU_TO_CPU_OPTION 0x48
#define COM_MCU_TO_CPU_MEDIA 0x49
#define COM_MCU_TO_CPU_LAST COM_MCU_TO_CPU_MEDIA
