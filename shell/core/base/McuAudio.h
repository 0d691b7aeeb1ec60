// The MCU's audio block (WM_MCU_AUDIO) in the shell's settings: the main window and the audio
// page take it in alike, each as it arrives.
#pragma once

#include <windows.h>

// Where the audio values lie in the settings block; tone, balance and fader run 0..14 (7 is the
// middle), the volume 0..40.
#define MCU_SETTING_BALANCE 9
#define MCU_SETTING_FADER 10
#define MCU_SETTING_EQ 11
#define MCU_SETTING_TONE_B 12
#define MCU_SETTING_TONE_A 13
#define MCU_SETTING_VOLUME 14
#define MCU_TONE_MAX 14

// data: the frame's data, count its bytes. d0 0x80 is the whole block, 0x81 the preset, tones,
// balance, fader and loudness, 0x82 four values of the general settings. FALSE when the frame is
// of none of these kinds or too short for its kind: nothing is then stored, since the bytes past
// the frame's end are not the MCU's.
BOOL StoreMcuAudio(const BYTE* data, LPARAM count);
