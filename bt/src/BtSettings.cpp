/*
 * Holds the Bluetooth settings and the device to reconnect to, in two global objects that are each
 * loaded from and saved to an ini file of their own. Loading checks the numbers and replaces odd
 * ones with defaults, while an empty text leaves the field as it was. The PIN and the test mode
 * also draw on the registry. BtAutoConnect saves itself when Update takes in another device, and
 * Connect later uses the stored address to ask the stack for a hands-free link.
 */
#include "bt/include/BtSettings.h"

#include <common.h>
#include <windows.h>
#include "bt/include/BtAddress.h"
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtFiles.h"
#include "libs/ini/ini_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

BtSettings g_BtSettings;
BtAutoConnect g_BtAutoConnect;

namespace {

constexpr LPCWSTR kServicesKey = u"SOFTWARE\\Microsoft\\Bluetooth\\Sys\\ServicesCategory";
constexpr LPCWSTR kSysKey = u"SOFTWARE\\Microsoft\\Bluetooth\\Sys";
constexpr DWORD kTestModeServices = 255;

// Succeeds only if the value exists, fits into size bytes and has the expected type. The data may
// have been written even when the result is false, as the type is compared after the read.
bool ReadRegistry(LPCWSTR keyPath, LPCWSTR name, DWORD type, BYTE* data, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD actualType = 0;
  const bool read =
      RegQueryValueExW(key, name, nullptr, &actualType, data, &size) == ERROR_SUCCESS && actualType == type;
  RegCloseKey(key);
  return read;
}

// Flag and Positive differ below zero: -1 counts as on for Flag and as off for Positive.
uint8_t Flag(int value) { return value != 0; }
uint8_t Positive(int value) { return value > 0; }

// The text must fit into 64 bytes once converted. An empty one is written as an empty value, which
// LoadText later ignores.
void SaveText(const char* section, const char* key, const char16_t* text, const char* path) {
  char bytes[64] = {};
  if (text[0]) UnicodeToMulti(bytes, text);
  MakeIniValue(bytes);
  SaveIniString(section, key, bytes, path);
}

// A text key of up to size - 1 bytes, def when it is missing; a non-empty value replaces the field.
void LoadText(const char* section, const char* key, int size, const char* def, char16_t* field, int units) {
  char bytes[64] = {};
  ReadIniString(section, key, bytes, size, def, BT_SETTINGS_INI);
  if (bytes[0]) Multi_ToUnicode(field, units, bytes);
  std::memset(bytes, 0, sizeof bytes);
}

// Records per progress indication: 1 when the value is missing or no number, 50 above 100.
uint32_t LoadStep() {
  char text[32] = {};
  if (!ReadIniString("Download", "Step", text, sizeof text, nullptr, BT_SETTINGS_INI)) return 1;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // No digits at all, or exactly -1, means 1.
  if (end == text || value == -1) return 1;
  // The cast turns other negative numbers into very large ones, so -5 gives 50 just as 101 does,
  // while 100 and 0 are kept.
  return static_cast<uint32_t>(value) > 100 ? 50 : static_cast<uint32_t>(value);
}

}  // namespace

void ReadBuiltInPin(char16_t (&pin)[BT_PIN_UNITS]) {
  WCHAR value[16] = {};
  std::memset(pin, 0, sizeof pin);
  // One unit less than the buffer is offered, because a registry string may come without its
  // terminator; the last unit then stays zero.
  if (!ReadRegistry(kSysKey, u"DefaultPIN", REG_SZ, reinterpret_cast<BYTE*>(value), sizeof value - sizeof(WCHAR)))
    return;
  // The length includes the terminator, so at most four characters of the PIN are taken.
  lstrcpynW(pin, value, 5);
}

int BtSettings::Load() {
  char16_t builtInPin[BT_PIN_UNITS];
  ReadBuiltInPin(builtInPin);
  // An empty field takes the built-in PIN first, so that an empty text from the file, which
  // LoadText skips, still leaves that PIN in place.
  if (!m_szPinCode[0]) std::memcpy(m_szPinCode, builtInPin, sizeof m_szPinCode);
  char builtInPinText[BT_PIN_UNITS * 2] = {};
  UnicodeToMulti(builtInPinText, builtInPin);
  LoadText("Device", "devaddr", 32, "Vemo Car", m_szDeviceName, BT_DEVICE_NAME_UNITS);
  LoadText("Device", "PinCode", 5, builtInPinText, m_szPinCode, BT_PIN_UNITS);
  std::memset(builtInPinText, 0, sizeof builtInPinText);

  const int connect = ReadIniInt("PBAP", "Connect", 0, BT_SETTINGS_INI);
  // Through the unsigned cast one comparison covers both ends: 7 and -1 become 0, while 0 to 6 are
  // kept.
  m_u4PbapConnect = static_cast<uint32_t>(connect) > 6 ? 0 : static_cast<uint32_t>(connect);
  u4Step = LoadStep();
  m_fgIncludeSim = Flag(ReadIniInt("Download", "IncludeSIM", 0, BT_SETTINGS_INI));
  m_fgRunMode = static_cast<uint32_t>(ReadIniInt("Kestrom", "RunMode", 0, BT_SETTINGS_INI));
  m_fgAutoConnect = Flag(ReadIniInt("Kestrom", "AutoConnect", 0, BT_SETTINGS_INI));
  m_fgAutoAnswer = Positive(ReadIniInt("Kestrom", "AutoAnswer", 0, BT_SETTINGS_INI));
  m_fgPbDownloadInterrupted = Positive(ReadIniInt("Kestrom", "IfPBDownloadInterrupted", 0, BT_SETTINGS_INI));

  // When the registry value cannot be read, m_fgTestMode keeps what it had.
  DWORD services = 0;
  if (ReadRegistry(kServicesKey, u"SupportedService", REG_DWORD, reinterpret_cast<BYTE*>(&services), sizeof services))
    m_fgTestMode = services == kTestModeServices;
  return 0;
}

int BtSettings::Save() {
  SaveIniInt("Kestrom", "RunMode", static_cast<int>(m_fgRunMode), BT_SETTINGS_INI);
  SaveIniInt("Kestrom", "AutoConnect", m_fgAutoConnect ? 1 : 0, BT_SETTINGS_INI);
  SaveIniInt("Kestrom", "AutoAnswer", m_fgAutoAnswer ? 1 : 0, BT_SETTINGS_INI);
  SaveIniInt("Kestrom", "IfPBDownloadInterrupted", m_fgPbDownloadInterrupted ? 1 : 0, BT_SETTINGS_INI);
  SaveText("Device", "devaddr", m_szDeviceName, BT_SETTINGS_INI);
  SaveText("Device", "PinCode", m_szPinCode, BT_SETTINGS_INI);
  SaveIniInt("Download", "Step", static_cast<int>(u4Step), BT_SETTINGS_INI);
  SaveIniInt("Download", "IncludeSIM", m_fgIncludeSim ? 1 : 0, BT_SETTINGS_INI);
  SaveIniInt("PBAP", "Connect", static_cast<int>(m_u4PbapConnect), BT_SETTINGS_INI);
  return 1;
}

// The address text and its number are set together, so they always describe the same device; an
// empty entry leaves both as they were. The Bluetooth status is the one flag that counts as on
// when its key is missing.
int BtAutoConnect::Load() {
  char text[32] = {};
  ReadIniString("AutoConnect", "devaddr", text, sizeof text, "", BT_CONFIG_INI);
  if (text[0]) {
    Multi_ToUnicode(m_szAddress, text);
    m_u8Address = ParseAddressText(text);
  }
  ReadIniString("AutoConnect", "devname", text, sizeof text, "", BT_CONFIG_INI);
  if (text[0]) Multi_ToUnicode(m_szName, text);
  m_fgEnable = Flag(ReadIniInt("AutoConnect", "fgEnable", 0, BT_CONFIG_INI));
  m_fgHfpConnected = Flag(ReadIniInt("AutoConnect", "fgHFPConnected", 0, BT_CONFIG_INI));
  m_fgBlueToothStatus = Flag(ReadIniInt("AutoConnect", "fgBlueToothStatus", 1, BT_CONFIG_INI));
  return 1;
}

// Saving itself turns auto-connect on: both flags are set to 1 before they are written, whatever
// they held.
int BtAutoConnect::Save() {
  m_fgEnable = 1;
  m_fgHfpConnected = 1;
  SaveText("AutoConnect", "devaddr", m_szAddress, BT_CONFIG_INI);
  SaveText("AutoConnect", "devname", m_szName, BT_CONFIG_INI);
  SaveIniInt("AutoConnect", "fgEnable", m_fgEnable, BT_CONFIG_INI);
  SaveIniInt("AutoConnect", "fgHFPConnected", m_fgHfpConnected, BT_CONFIG_INI);
  SaveIniInt("AutoConnect", "fgBlueToothStatus", m_fgBlueToothStatus, BT_CONFIG_INI);
  return 1;
}

void BtAutoConnect::Update(uint64_t u8Address, const char16_t* pszName) {
  if (u8Address == m_u8Address && pszName[0] == m_szName[0]) return;
  m_u8Address = u8Address;
  char text[17];
  FormatAddressText(u8Address, text);
  Multi_ToUnicode(m_szAddress, text);
  // Room for 31 characters and the zero; a longer name is cut.
  lstrcpynW(m_szName, pszName, 32);
  Save();
}

// Address 0 stands for no device. The result is then 0 and the caller's variable is not touched,
// which is why AutoConnectAddress starts from 0.
int BtAutoConnect::GetAddress(uint64_t* pu8Address) const {
  if (m_u8Address == 0) return 0;
  *pu8Address = m_u8Address;
  return 1;
}

uint64_t AutoConnectAddress() {
  uint64_t address = 0;
  g_BtAutoConnect.GetAddress(&address);
  return address;
}

// Writes the settings out at once, so the mark outlasts a restart. Save stores all the fields, not
// just this one.
void MarkContactsDownloadInterrupted(uint8_t fgInterrupted) {
  g_BtSettings.m_fgPbDownloadInterrupted = fgInterrupted;
  g_BtSettings.Save();
}

// Does nothing without a stored address or before the application packet exists. The two marks are
// set before the request and record that an attempt was made, not that it succeeded.
void BtAutoConnect::Connect() {
  if (m_u8Address == 0 || !g_pBtAppPacket) return;
  m_fgConnectStarted = 1;
  g_pBtAppPacket->m_u4AutoConnectTried |= 1;
  g_pBtAppPacket->GetCommand().HFP_CreateConnection(&m_u8Address);
}
