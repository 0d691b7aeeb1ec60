// Turns every frame from the MCU into the window messages of the MCU notifications
// (numbers in ShellMessages.h, records in McuRecords.h). Runs on the serial reader thread.
#pragma once

#include <windows.h>

// The CComPort frame callback: frame is the reassembler's slot, length LEN + 3.
void McuFrameCallback(void* owner, BYTE* frame, int length, BYTE* raw);
// data points at d0 of the slot: MCU_FRAME_MAX_DATA bytes, zero past the frame's own LEN - 2.
void DispatchMcuFrame(BYTE len, BYTE addr, BYTE cmd, const BYTE* data);

void DecodeMcuStatus(BYTE len, const BYTE* data);
void DecodeMcuRadio(BYTE len, const BYTE* data);
void DecodeMcuIpod(BYTE len, const BYTE* data);
void DecodeMcuWheel(BYTE len, const BYTE* data);
void DecodeMcuMedia(BYTE len, const BYTE* data);

// The radio screen's window, or NULL. The main window sets it on the UI thread together with
// g_pRadioDlg; the reader thread reads only this, never the screen object.
void SetMcuRadioWindow(HWND hWnd);
HWND GetMcuRadioWindow();
