/*
 * Keeps the Bluetooth service mask in one registry value; each call opens the key and closes it
 * again before returning.
 */
#include "BtServices.h"

namespace {

constexpr WCHAR kServicesKey[] = u"SOFTWARE\\Microsoft\\Bluetooth\\Sys\\ServicesCategory";
constexpr WCHAR kServicesValue[] = u"SupportedService";

HKEY OpenServicesKey() {
  HKEY key = nullptr;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kServicesKey, 0, 0, &key) == ERROR_SUCCESS ? key : nullptr;
}

}  // namespace

BOOL ReadBtServices(DWORD& value) {
  value = 0;
  HKEY key = OpenServicesKey();
  if (!key) return FALSE;
  DWORD type = 0;
  DWORD size = sizeof value;
  // A value of another type may already have filled these bytes, so it is reset to 0 as a failed
  // query is. The result stays TRUE, since only the opening of the key decides it.
  if (RegQueryValueExW(key, kServicesValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    value = 0;
  RegCloseKey(key);
  WCHAR trace[48];
  wsprintfW(trace, u"---------achKey %d\r\n", value);
  OutputDebugStringW(trace);
  return TRUE;
}

BOOL WriteBtTestMode(BOOL bOn) {
  HKEY key = OpenServicesKey();
  if (!key) return FALSE;
  const DWORD value = bOn ? BT_SERVICES_TEST_MODE : BT_SERVICES_NORMAL;
  RegSetValueExW(key, kServicesValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return TRUE;
}
