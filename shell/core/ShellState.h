// Shell state that the main window keeps and every screen reads.
#pragma once

#include "McuRecords.h"

// The MCU's settings block; the main window keeps it current from the MCU's frames.
extern McuSettings g_McuSettings;

// 0 while the MCU has turned the backlight off: touches are then ignored.
extern int g_BacklightStatus;

#define MCU_SETTING_KEYBEEP 15     // nonzero: buttons beep
#define MCU_SETTING_LOUDNESS 16    // nonzero: the title bars show LOUD
#define MCU_SETTING_TITLECLOCK 22  // nonzero: title bars show the clock when they are built
