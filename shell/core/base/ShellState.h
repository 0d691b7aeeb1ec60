// Shell state that the main window keeps and every screen reads.
#pragma once

#include "shell/core/mcu/McuRecords.h"

// The MCU's settings block; the main window keeps it current from the MCU's frames.
extern McuSettings g_McuSettings;

// 0 while the MCU has turned the backlight off: touches are then ignored.
extern int g_BacklightStatus;

#define MCU_SETTING_KEYBEEP 15  // nonzero: buttons beep
#define MCU_SETTING_SET2 20     // the settings page's switches "set2", "set3" and "set1"
#define MCU_SETTING_SET3 21
#define MCU_SETTING_LOUDNESS 16    // nonzero: the title bars show LOUD
#define MCU_SETTING_TITLECLOCK 22  // nonzero: title bars show the clock when they are built
#define MCU_SETTING_SET1 27

// The versions and option bytes the system information shows: [0] the option byte; [1..4] the
// MCU's version, [5..8] the DVD loader's, [9..10] the TFT's, [11] the IAP's; [12], [13] the MDI
// value and the LD current.
extern BYTE g_McuInfo[14];

// The Bluetooth test mode, kept in the registry's Bluetooth service mask ("SupportedService":
// 255 on, 252 off) and announced to the phone program when it changes.
extern BOOL g_bBtTestMode;
