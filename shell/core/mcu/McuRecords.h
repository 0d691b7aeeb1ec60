// The records that MCU notifications point to (layouts the receivers read).
#pragma once

#include <windows.h>

#include <array>

// WM_MCU_STATUS: valid only during the send.
struct McuStatusRecord {
  BYTE bFlag;
  WORD wYear;
  BYTE bMonth, bDay, bHour, bMinute, bSecond;
  BYTE bUnused8;
  BYTE bVolume;  // 0..40
  BYTE bUnused10;
  BYTE bKeyBeep;
  BYTE abMcuVersion[4];
  BYTE abDvdVersion[4];
  BYTE bUnused20;
  BYTE bLoudness;
  BYTE bIapVersion;
  BYTE abUnused23[2];
  WORD wTftVersion;
};

// The 28 data bytes of WM_MCU_AUDIO with d0 0x80.
#define MCU_SETTINGS_SIZE 28
using McuSettings = std::array<BYTE, MCU_SETTINGS_SIZE>;

// WM_MCU_RADIO with lParam low byte 0x80: a heap block that the radio screen deletes.
struct RadioInfoBlock {
  BYTE bPreset;  // 1-based, 0 none
  BYTE bBand;
  BYTE bStatus;
  BYTE bReserved;
  WORD awFreq[7];  // the frequency, then presets 1 to 6
};

// WM_MCU_MEDIA code 17: valid only during the send.
struct MediaItemRecord {
  BYTE bKind;       // 2
  WORD wFileIndex;  // row 1..6 on the current page
  WORD wValue;
  BYTE bType;
  BYTE bPlaying;
  WCHAR szName[255];
};

// WM_MCU_IPOD sub-code 19.
struct McuIpodTrackRecord {
  DWORD dwFirst;
  DWORD dwSecond;
  WCHAR szText[101];
};

// WM_MCU_MEDIA code 18.
struct McuMediaTextRecord {
  BYTE bKind;
  WCHAR szText[255];
};
