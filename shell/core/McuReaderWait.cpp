#include "McuReaderWait.h"

void WaitForMcuReader(HANDLE thread) {
  // Sent messages are handled inside the wait itself; anything else that wakes it is left queued.
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
  }
}
