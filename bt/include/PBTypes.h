// Names shared by the phone-book lists, their records and their local files.
#pragma once

#include <cstdint>

// One list of the phone program. The values are stored in settings and carried in messages.
enum E_PB_TYPE : uint32_t {
  E_PB_NONE = 0,
  E_PB_ALL_HISTORY = 1,
  E_PB_RECEIVED = 2,
  E_PB_DIALED = 3,
  E_PB_MISSED = 4,
  E_PB_CONTACT = 5,
};

// State of a manager's list.
enum : uint32_t {
  PB_STATE_NONE = 0,         // nothing loaded yet
  PB_STATE_LOAD_FAILED = 1,  // the last load from the local files failed
  PB_STATE_LOADED = 3,
};

// Where Load takes its records from (GPBMgrContext::SetLoaderMode).
enum : uint32_t {
  PB_LOADER_NONE = 0,
  PB_LOADER_BOOT = 1,   // download from the phone
  PB_LOADER_LOCAL = 2,  // the local files
};
