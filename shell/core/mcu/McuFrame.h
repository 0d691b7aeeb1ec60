// The frame of the MCU link, in both directions:
//   0x55, LEN, ADDR 0x10, CMD, LEN - 2 data bytes, CHK
// where the bytes after 0x55 sum to 0 modulo 256. Commands to the MCU and their senders.
#pragma once

#include <windows.h>

#define MCU_FRAME_START 0x55
#define MCU_FRAME_ADDR 0x10
#define MCU_FRAME_MIN_LEN 2
#define MCU_FRAME_MAX_LEN 203  // the longest frame the shell accepts from the MCU
#define MCU_FRAME_MAX_DATA (MCU_FRAME_MAX_LEN - 2)
#define MCU_SEND_MAX_DATA 68  // SendToMcu's limit

// Commands to the MCU
#define COM_CPU_TO_MCU_START 0x01
#define COM_CPU_TO_MCU_BT 0x02
#define COM_CPU_TO_MCU_GPSVOICE 0x03
#define COM_CPU_TO_MCU_OFF 0x04
#define COM_CPU_TO_MCU_BEEP 0x05
#define COM_CPU_TO_MCU_EQEXIT 0x06
#define COM_CPU_TO_MCU_TIME 0x07
#define COM_CPU_TO_MCU_GPSCARD 0x08
#define COM_CPU_TO_MCU_NOSIGNAL 0x09
#define COM_CPU_TO_MCU_DISCLOADING 0x0A
#define COM_CPU_TO_MCU_DISC 0x0B
#define COM_CPU_TO_MCU_TOUCH 0x0E
#define COM_CPU_TO_MCU_NAVICLOSED 0x11
#define COM_CPU_TO_MCU_PLAYPAGE 0x12
#define COM_CPU_TO_MCU_MODE 0x20
#define COM_CPU_TO_MCU_TVTOUCH 0x40
#define COM_CPU_TO_MCU_KEY 0x41

// States of COM_CPU_TO_MCU_BT
#define COM_CPU_BT_DISCONNECT 0
#define COM_CPU_BT_CONNECT 1
#define COM_CPU_BT_HUNG 2
#define COM_CPU_BT_DIAL 3
#define COM_CPU_BT_INCOMING 4
#define COM_CPU_BT_SPEAKING 5
#define COM_CPU_BT_A2DPSTART 16
#define COM_CPU_BT_A2DPEND 17

// Sources of the key frame COM_CPU_TO_MCU_KEY {source, key[, values]}
#define MCU_KEY_SRC_SYSTEM 1
#define MCU_KEY_SRC_RADIO 2
#define MCU_KEY_SRC_MEDIA 6
#define MCU_KEY_SRC_IPOD 7
#define MCU_KEY_SRC_AUDIO 11
#define MCU_KEY_SRC_WHEEL 16

// Keys of the system source. A launcher icon's key asks the MCU for the icon's mode, and the MCU
// answers with its mode command; each comment gives the mode it is expected to answer with.
#define MCU_KEY_SETTINGS 1          // mode 11
#define MCU_KEY_RADIO 2             // mode 2
#define MCU_KEY_DISC 3              // mode 6
#define MCU_KEY_PHONE 4             // mode 4
#define MCU_KEY_AVIN 5              // mode 5
#define MCU_KEY_IPOD 7              // mode 7
#define MCU_KEY_WHEEL 8             // mode 16
#define MCU_KEY_SYSTEM_INFO 10      // mode 36
#define MCU_KEY_NAVI_BROWSER 12     // mode 31
#define MCU_KEY_HOME 13             // home or back: mode 1
#define MCU_KEY_CALIBRATION_TIP 20  // mode 35
#define MCU_KEY_CALENDAR 21         // mode 34
#define MCU_KEY_WALLPAPER 22        // mode 28
#define MCU_KEY_BT_MUSIC 24         // mode 24
#define MCU_KEY_NAVIGATION 25       // mode 25
#define MCU_KEY_USB 26              // mode 26
#define MCU_KEY_SD 27               // mode 27
#define MCU_KEY_EQ 28               // the audio page from the launcher: mode 32
#define MCU_KEY_VOLUME 0x20         // mutes or unmutes
#define MCU_KEY_AUDIO 0x22          // the audio page over the source playing
#define MCU_KEY_GAME 0x26           // the tile game: mode 40

// The checksum byte of a frame whose bytes after the start byte (LEN to the last data byte) are given.
BYTE McuChecksum(const BYTE* afterStart, int count);
// Writes the frame of `cmd` with n data bytes into out (room for n + 5 bytes); returns its length.
int BuildMcuFrame(BYTE cmd, const BYTE* data, int n, BYTE* out);

// Send a frame to the MCU through its port (McuPort). TRUE once the frame is built, whether or not
// the port is open or the write succeeds; FALSE only when the data are too long (n above 68,
// a text above 253 characters).
BOOL SendToMcu(BYTE n, BYTE cmd, const BYTE* data);
BOOL SendStrToMcu(BYTE cmd, const char* text);
// Commands 0x04 and 0x07: year high byte, year low byte, month, day, hour, minute, second of t.
void SendTimeToMcu(BYTE cmd, const SYSTEMTIME& t);
