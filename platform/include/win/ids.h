// Identities of the calling thread and process.
#pragma once
#include "types.h"

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
