// Shell state that the main window keeps and every screen reads.
#pragma once

#include "McuRecords.h"

// The MCU's settings block; the main window keeps it current from the MCU's frames.
extern McuSettings g_McuSettings;

#define MCU_SETTING_KEYBEEP 15     // nonzero: buttons beep
#define MCU_SETTING_TITLECLOCK 22  // nonzero: title bars show the clock when they are built

// The Bluetooth test mode, kept in the registry's Bluetooth service mask ("SupportedService":
// 255 on, 252 off) and announced to the phone program when it changes.
extern BOOL g_bBtTestMode;
