// The system information's access code: four decimal digits, a setting of the unit
// (HKEY_LOCAL_MACHINE\SOFTWARE\Orvane\Service, "AccessCode"). Whoever builds the device image
// sets it as text; the first check seals it with the device's key (CryptProtectData) in place of
// the text, so the running unit keeps it only sealed. It is never traced.
#pragma once

#include <windows.h>

#define ACCESS_CODE_KEY u"SOFTWARE\\Orvane\\Service"
#define ACCESS_CODE_VALUE u"AccessCode"
#define ACCESS_CODE_DIGITS 4

// TRUE when code (the digits typed, as a number) is the unit's access code. Without a code of
// exactly four digits that opens on this device, nothing matches.
BOOL AccessCodeMatches(DWORD code);
