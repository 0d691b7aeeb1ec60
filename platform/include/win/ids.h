// Identities of the calling thread and process.
#pragma once
#include "win/types.h"

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
