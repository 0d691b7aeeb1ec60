// The one table behind every kernel HANDLE of a process (files, threads, events, processes, ...).
// A HANDLE is an index into it, never a raw pointer, so a stale or forged handle
// is refused instead of dereferenced.
#pragma once

#include "win/types.h"

#include <memory>

namespace hu {

class KernelObject {
public:
  virtual ~KernelObject() = default;
  // Called when the last handle to the object closes; the object may live on in other owners.
  virtual void OnLastHandleClosed() {}
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
// Removes the handle; false when it was not open.
bool RemoveHandle(HANDLE handle);
// A second handle to the same object, as DuplicateHandle gives.
HANDLE DuplicateObjectHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> FindHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

}  // namespace hu
