// The Bluetooth stack's service mask in the registry, through which the Bluetooth test mode
// outlives a restart: "SupportedService" of HKLM\SOFTWARE\Microsoft\Bluetooth\Sys\ServicesCategory,
// 255 with the test mode on, 252 off. The phone program's stack reads it as it starts.
#pragma once

#include <windows.h>

#define BT_SERVICES_TEST_MODE 255
#define BT_SERVICES_NORMAL 252

// The mask as the registry holds it, 0 when it holds none; the read is traced. FALSE when the
// key does not open.
BOOL ReadBtServices(DWORD& value);
// The mask for the test mode on or off; FALSE when the key does not open.
BOOL WriteBtTestMode(BOOL bOn);
