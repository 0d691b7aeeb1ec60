/*
 * Keeps the shell's mute and volume, checking the range first so that a refused volume changes
 * neither.
 */
#include "ShellVolume.h"

#include "skin/screen_state.h"

BOOL StoreShellVolume(WPARAM mute, LPARAM volume) {
  if (volume < 0 || volume > MAX_VOLUME) return FALSE;
  g_bMute = static_cast<BOOL>(mute);
  g_nVolume = static_cast<int>(volume);
  return TRUE;
}
