// Small helpers shared by the kernel tests: handles that close themselves, threads from lambdas,
// and a way to see that threads are really blocked in a wait before the test acts.
#pragma once

#include <windows.h>
#include "hu/waitable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace kernel_test {

struct HandleCloser {
  void operator()(void* handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Runs body on a thread of CreateThread; the thread's exit code is body's result.
inline Handle StartThread(std::function<DWORD()> body, DWORD flags = 0) {
  auto owned = std::make_unique<std::function<DWORD()>>(std::move(body));
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID parameter) -> DWORD {
        std::unique_ptr<std::function<DWORD()>> fn(static_cast<std::function<DWORD()>*>(parameter));
        return (*fn)();
      },
      owned.get(), flags, nullptr);
  if (thread) owned.release();  // the thread owns it now
  return Handle(thread);
}

inline DWORD JoinThread(const Handle& thread) {
  EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread.get(), &code));
  return code;
}

inline std::size_t BlockedWaits(HANDLE handle) {
  auto object = hu::FindWaitable(handle);
  auto lock = hu::LockKernel();
  return object->BlockedWaits();
}

// Returns once `count` waits are blocked on the object: the threads are then known to be waiting.
inline void AwaitBlockedWaits(HANDLE handle, std::size_t count) {
  while (BlockedWaits(handle) < count) std::this_thread::yield();
}

inline bool IsSignalledNow(HANDLE manualObject) { return WaitForSingleObject(manualObject, 0) == WAIT_OBJECT_0; }

}  // namespace kernel_test
