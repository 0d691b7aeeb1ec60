// The MCU's modes, as its mode command names them: what each one shows or starts is the mode
// table's (HomeModeTable.cpp). Numbers without a name here are reported back and show nothing.
#pragma once

enum ShellMode : int {
  MODE_NONE = 0,  // before the MCU's first mode command
  MODE_HOME = 1,
  MODE_RADIO = 2,
  MODE_PHONE = 4,
  MODE_AVIN = 5,
  MODE_DISC = 6,
  MODE_IPOD_PLAY = 7,
  MODE_IPOD_LIST = 8,
  MODE_SETTINGS = 11,
  MODE_WHEEL = 16,
  MODE_WARNING = 18,
  MODE_BT_MUSIC = 24,
  MODE_NAVIGATION = 25,
  MODE_USB = 26,
  MODE_SD = 27,
  MODE_WALLPAPER = 28,
  MODE_NAVI_BROWSER = 31,
  MODE_AUDIO = 32,
  MODE_CALENDAR = 34,
  MODE_CALIBRATION_TIP = 35,
  MODE_SYSTEM_INFO = 36,
  MODE_TV = 37,
  MODE_TILE_GAME = 40,
  MODE_CHESS = 41,
  MODE_DVD = 42,
  MODE_CD = 43,
  MODE_LAST = MODE_CD,
  // Not a mode: what the leave message and the closing of the source screens are given while a
  // disc loads.
  MODE_DISC_LOADING = 255,
};

// The modes whose media the media browser plays: disc, USB and SD.
constexpr bool IsMediaMode(int mode) { return mode == MODE_DISC || mode == MODE_USB || mode == MODE_SD; }
// The modes in which the phone program's screens are the source shown.
constexpr bool IsPhoneMode(int mode) { return mode == MODE_PHONE || mode == MODE_BT_MUSIC; }
