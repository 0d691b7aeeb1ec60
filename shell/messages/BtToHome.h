// The record the phone program reports its events to the shell with, sent as a broadcast
// WM_COPYDATA (dwData 0, cbData BT_TO_HOME_SIZE), and its two plain broadcast messages.
#pragma once

#include "win/types.h"

#define BT_TO_HOME_MARKER 0xF0
#define BT_TO_HOME_PAYLOAD_SIZE 51
#define BT_TO_HOME_NUMBER_MAX 50  // the longest number the shell reads from a payload

struct BT_TO_HOME {
  BYTE bMarker;                             // BT_TO_HOME_MARKER
  BYTE bType;                               // BT_TO_HOME_TYPE_*
  BYTE abPayload[BT_TO_HOME_PAYLOAD_SIZE];  // zero after the payload
};
#define BT_TO_HOME_SIZE 53
static_assert(sizeof(BT_TO_HOME) == BT_TO_HOME_SIZE);

#define BT_TO_HOME_TYPE_BEEP 1
#define BT_TO_HOME_TYPE_TOP 2
#define BT_TO_HOME_TYPE_DIAL 3  // the outgoing number, NUL-terminated, or none
#define BT_TO_HOME_TYPE_HUNG 4
#define BT_TO_HOME_TYPE_INCOMING 5  // the calling number, NUL-terminated
#define BT_TO_HOME_TYPE_SPEAKING 6
#define BT_TO_HOME_TYPE_CONNECT 7
#define BT_TO_HOME_TYPE_DISCONNECT 8
#define BT_TO_HOME_TYPE_A2DPSTART 9
#define BT_TO_HOME_TYPE_A2DPEND 10
#define BT_TO_HOME_TYPE_MUTE 11
#define BT_TO_HOME_TYPE_MCUPOINT 12  // x high, x low, y high, y low, 1 pressed / 0 released

// Sent to all top-level windows, wParam and lParam 0.
#define MSG_BT_RING 0x6504            // just before the phone rings
#define MSG_BT_A2DP_STREAMING 0x4485  // music starts to stream

// The phone program's device path: the shell takes records only from this program's process.
#define KESTROM_MODULE_PATH u"\\ResidentFlash2\\app\\Kestrom.exe"
