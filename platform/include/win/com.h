// COM's start and end on a thread. No COM object is served: the programs only bracket their life
// with these calls, and the answers follow the documented rules of counting and threading models.
#pragma once
#include "types.h"

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106)

// S_OK the first time on a thread, S_FALSE when COM is started on it already (to be ended as
// often); RPC_E_CHANGED_MODE when the thread runs another threading model, which needs no end;
// E_INVALIDARG for an unknown model or a reserved pointer that is not NULL.
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
// Ends one successful CoInitializeEx of this thread; nothing when there is none.
void CoUninitialize();
