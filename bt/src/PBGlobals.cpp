/*
 * Defines the phone book's shared state, starting with no list loaded.
 */
#include "bt/include/PBGlobals.h"

std::atomic<E_PB_TYPE> g_ePBCurType{E_PB_NONE};
uint32_t g_u4PBLoaderToUse = PB_LOADER_NONE;
uint8_t g_fgPBLoadNeeded = 0;
uint32_t g_nLocalContacts = 0;
uint8_t g_fgContactsLoaded = 0;
uint8_t g_fgHistoryLoaded = 0;
