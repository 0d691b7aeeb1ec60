#include "McuReaderWait.h"

void WaitForMcuReader(HANDLE thread) { WaitForSingleObject(thread, INFINITE); }
