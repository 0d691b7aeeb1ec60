// The touch panel's driver (TOUCH.dll): raw samples for calibrating the panel, and the
// calibration that maps them to the screen.
//
// The panel stand-in answers from a queue of scripted raw samples and keeps the calibration it
// was given, both in the device root so that tests and tools reach them (hu/touch_panel.h).
#pragma once

#include <windows.h>

// Bits of a sample's flags.
#define TouchSampleValidFlag 0x01u  // the sample holds a position
#define TouchSampleDownFlag 0x02u   // the pen was down

// The panel's current raw sample: its flags and raw position. The stand-in takes the next queued
// sample; with none queued the panel reports flags 0 (no sample) at (0, 0). Returns TRUE.
BOOL TouchPanelReadCalibrationDrvierPoint(DWORD* flags, INT* x, INT* y);

// Installs a calibration of count points: where each lies on the screen and the raw position the
// panel reported there. FALSE (ERROR_INVALID_PARAMETER) for a missing array or a count outside
// 1..16, FALSE (ERROR_WRITE_FAULT) when the panel cannot keep it; the earlier calibration stays.
BOOL TouchPanelSetCalibration(INT count, const INT* screenX, const INT* screenY, const INT* rawX, const INT* rawY);
