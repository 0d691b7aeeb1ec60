// The phone program's settings files, named from the device's root (no leading backslash), and
// its 64-bit INI values.
#pragma once

#include <cstdint>

#define BT_CONFIG_INI "ResidentFlash\\config\\config.ini"  // shared with the shell
#define BT_SETTINGS_INI "ResidentFlash\\config\\BlueTooth.ini"
#define BT_DEVICE_INI "ResidentFlash\\config\\HU_BlueDevice.ini"
#define BT_DEVICE_INI_W u"ResidentFlash\\config\\HU_BlueDevice.ini"
// Where the stack keeps the point at which a phone-book download broke.
#define BT_PAUSE_FILE u"\\ResidentFlash\\config\\btpausefile.ini"

// Names come from other devices: a line break or other control character in one would start a
// line of its own in the file, a key or a section the name's owner chose. Each becomes a blank.
void MakeIniValue(char* text);

// The value as unsigned decimal text.
void SaveIniInt64(const char* section, const char* key, uint64_t value, const char* path);
// The signed decimal value of the key (0 for an empty or non-numeric one), or def when the key is
// missing.
uint64_t ReadIniInt64(const char* section, const char* key, uint64_t def, const char* path);
