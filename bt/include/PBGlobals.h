// The phone-book request that the screens and the phone application set before a list loads, and
// the marks of what has loaded, which the screens read.
#pragma once

#include "PBTypes.h"

#include <atomic>
#include <cstdint>

// The list type the screens work on; the stack's thread reads it at every indication.
extern std::atomic<E_PB_TYPE> g_ePBCurType;
extern uint32_t g_u4PBLoaderToUse;  // PB_LOADER_BOOT or PB_LOADER_LOCAL, set before loading
extern uint8_t g_fgPBLoadNeeded;
// The contacts loaded from the local files when the phone connected (0 when none).
extern uint32_t g_nLocalContacts;
// Set once the contacts, or the call history, loaded (downloaded or read from the local files).
extern uint8_t g_fgContactsLoaded;
extern uint8_t g_fgHistoryLoaded;
