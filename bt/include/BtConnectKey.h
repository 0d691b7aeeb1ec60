// The link key of a paired device is a credential: the device file keeps it sealed with the
// device's key (CryptProtectData), as "sealed:" and the sealed bytes in hexadecimal. Files
// written before keep plain link key text, which is still taken as it stands.
#pragma once

#include "BtDeviceList.h"

#include <string>

// The stored form of a key; empty for an empty key, and empty (with a trace naming no key) when
// the key cannot be sealed: a key is never written in the clear.
std::string ProtectConnectKey(const char16_t* key);
// The key of a stored value: unsealed, or plain text cut to the field. A sealed value that does
// not open on this device gives an empty key: the device has to pair again.
void UnprotectConnectKey(const char* stored, char16_t (&key)[BT_KEY_UNITS]);
