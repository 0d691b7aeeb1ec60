/*
 * Turns the handles of the Win32 wait calls into Waitable objects and passes them to
 * hu::WaitForObjects, which does the blocking and yields the result. Both calls resolve handles
 * through FindWaitable and hold shared pointers until the wait returns, because the wait itself
 * works on raw pointers.
 */
#include "hu/waitable.h"
#include "thread.h"
#include "win/errors.h"
#include "win/kernel.h"

#include <algorithm>
#include <array>

namespace hu {

std::shared_ptr<Waitable> FindWaitable(HANDLE handle) {
  // The pseudo-handle means whichever thread calls, so it is answered with that thread's object
  // and not looked up as a handle.
  if (handle == GetCurrentThread()) return CurrentThreadObject();
  return FindHandleAs<Waitable>(handle);
}

}  // namespace hu

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
  auto object = hu::FindWaitable(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  hu::Waitable* objects[] = {object.get()};
  return hu::WaitForObjects(objects, false, timeoutMs);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::array<std::shared_ptr<hu::Waitable>, MAXIMUM_WAIT_OBJECTS> held;  // alive for the wait
  std::array<hu::Waitable*, MAXIMUM_WAIT_OBJECTS> objects;
  for (DWORD i = 0; i < count; ++i) {
    held[i] = hu::FindWaitable(handles[i]);
    if (!held[i]) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects[i] = held[i].get();
    // A wait-all would take one object twice (two counts of a semaphore, say): refused as on Windows.
    if (waitAll && std::find(objects.begin(), objects.begin() + i, objects[i]) != objects.begin() + i) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
  }
  // Entries from count on were left unset, so the span ends before them.
  return hu::WaitForObjects(std::span(objects.data(), count), waitAll != FALSE, timeoutMs);
}
