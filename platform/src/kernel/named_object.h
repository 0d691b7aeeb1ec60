// Creating and opening events, mutexes and semaphores by name, with the last errors the
// Create and Open functions give.
#pragma once

#include "hu/waitable.h"
#include "win/errors.h"

#include <memory>

namespace hu {

// A new T from make(), or the T already known by name (GetLastError() == ERROR_ALREADY_EXISTS).
// A name held by another kind fails with ERROR_INVALID_HANDLE.
template <class T, class Make>
HANDLE CreateNamedObject(LPCWSTR name, const Make& make) {
  std::shared_ptr<Waitable> object;
  bool created = true;
  if (name) {
    object = TheObjectNames().FindOrAdd(
        name, [&]() -> std::shared_ptr<Waitable> { return make(); }, created);
    if (!std::dynamic_pointer_cast<T>(object)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  } else {
    object = make();
  }
  HANDLE handle = AddHandle(std::move(object));
  // Cleared on creation so a single-instance check never reads an older error.
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return handle;
}

// A new handle to the T known by name; ERROR_FILE_NOT_FOUND when there is none.
template <class T>
HANDLE OpenNamedObject(LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = TheObjectNames().Find(name);
  if (!object) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (!std::dynamic_pointer_cast<T>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return AddHandle(std::move(object));
}

}  // namespace hu

namespace hu {

std::shared_ptr<Waitable> MakeEventObject(bool manualReset, bool signalled);
std::shared_ptr<Waitable> MakeMutexObject();
std::shared_ptr<Waitable> MakeSemaphoreObject(LONG count, LONG maximum);

}  // namespace hu
