// How the UI thread waits for the MCU reader to end.
#pragma once

#include "windows.h"

// Waits until the reader thread has ended. The reader may be inside a synchronous broadcast to
// the waiting thread's own windows, so the wait keeps handling messages sent to this thread.
void WaitForMcuReader(HANDLE thread);
