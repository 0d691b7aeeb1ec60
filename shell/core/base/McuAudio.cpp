/*
 * Copies an MCU audio frame into the shared settings, the first data byte choosing which part is
 * replaced. Each length check precedes the first store.
 */
#include "McuAudio.h"

#include "ShellState.h"
#include "shell/core/mcu/McuRecords.h"
#include "skin/screen_state.h"

#include <algorithm>

BOOL StoreMcuAudio(const BYTE* data, LPARAM count) {
  switch (data[0]) {
    case 0x80:
      if (count < MCU_SETTINGS_SIZE) return FALSE;
      std::copy_n(data, MCU_SETTINGS_SIZE, g_McuSettings.begin());
      StoreVolume(g_McuSettings[MCU_SETTING_VOLUME]);
      return TRUE;
    case 0x81:
      if (count < 7) return FALSE;
      g_McuSettings[MCU_SETTING_EQ] = data[1];
      g_McuSettings[MCU_SETTING_TONE_A] = data[2];
      g_McuSettings[MCU_SETTING_TONE_B] = data[3];
      g_McuSettings[MCU_SETTING_BALANCE] = data[4];
      g_McuSettings[MCU_SETTING_FADER] = data[5];
      g_McuSettings[MCU_SETTING_LOUDNESS] = data[6];
      return TRUE;
    case 0x82:
      if (count < 5) return FALSE;
      // Bytes 1 to 4 go to settings 1 to 4; the minimum of 5 counts the kind byte before them.
      std::copy_n(data + 1, 4, g_McuSettings.begin() + 1);
      return TRUE;
    default: return FALSE;
  }
}
