/*
 * Closes and duplicates handles through the process's handle table.
 */
#include "hu/handle_table.h"
#include "win/errors.h"
#include "win/handles.h"

BOOL CloseHandle(HANDLE handle) { return hu::RemoveHandle(handle) ? TRUE : FALSE; }

BOOL DuplicateHandle(HANDLE, HANDLE source, HANDLE, LPHANDLE target, DWORD, BOOL, DWORD options) {
  if (!target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HANDLE copy = hu::DuplicateObjectHandle(source);
  if (!copy) return FALSE;
  *target = copy;
  // Closed only after the copy is counted as open, so the object's last-close hook does not run
  // here.
  if (options & DUPLICATE_CLOSE_SOURCE) hu::RemoveHandle(source);
  return TRUE;
}
