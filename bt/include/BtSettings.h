// The phone program's Bluetooth settings kept between runs: the user's settings in BlueTooth.ini
// (with the test-mode flag from the registry), and the phone to reconnect at start in config.ini.
#pragma once

#include <cstdint>

#define BT_DEVICE_NAME_UNITS 32
#define BT_PIN_UNITS 11

class BtSettings {
public:
  // Reads every key (defaults for the missing ones) and the test-mode value; 0.
  int Load();
  // Writes every key but the test mode; 1.
  int Save();

  uint32_t m_fgRunMode = 0;
  uint32_t u4Step = 50;          // phone-book records per progress indication, 0..100
  uint32_t m_u4PbapConnect = 0;  // 0..6
  uint8_t m_fgIncludeSim = 1;
  uint8_t m_fgAutoConnect = 1;
  uint8_t m_fgAutoAnswer = 0;
  char16_t m_szDeviceName[BT_DEVICE_NAME_UNITS] = u"Vemo Car";
  char16_t m_szPinCode[BT_PIN_UNITS] = {};  // the built-in PIN once loaded
  uint8_t m_fgTestMode = 0;                 // the shell's Bluetooth test mode
  uint8_t m_fgPbDownloadInterrupted = 0;
};

// The PIN every pairing falls back on when the user stored none: a setting of the device's
// software, HKLM\SOFTWARE\Microsoft\Bluetooth\Sys "DefaultPIN" (up to four characters). Empty
// when the setting is missing.
void ReadBuiltInPin(char16_t (&pin)[BT_PIN_UNITS]);

class BtAutoConnect {
public:
  // [AutoConnect] of config.ini; 1.
  int Load();
  // Marks the record enabled and connected and writes it; 1.
  int Save();
  // Keeps the address and name of the phone now connected, unless it is the one already kept.
  void Update(uint64_t u8Address, const char16_t* pszName);
  // 0 when no phone is kept.
  int GetAddress(uint64_t* pu8Address) const;
  const char16_t* GetAddressText() const { return m_szAddress; }
  // Asks the stack for a hands-free connection to the kept phone, when there is one.
  void Connect();

  uint32_t m_fgConnectStarted = 0;
  uint64_t m_u8Address = 0;
  uint8_t m_fgEnable = 0;
  uint8_t m_fgHfpConnected = 0;
  uint8_t m_fgBlueToothStatus = 0;
  char16_t m_szAddress[32] = {};
  char16_t m_szName[32] = {};
};

extern BtSettings g_BtSettings;
extern BtAutoConnect g_BtAutoConnect;

// The address of the phone kept for reconnection, to which the remote-control commands go; 0
// when none is kept.
uint64_t AutoConnectAddress();
// The settings' mark of a contacts download that broke off, written at once.
void MarkContactsDownloadInterrupted(uint8_t fgInterrupted);
