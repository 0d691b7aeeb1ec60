/*
 * Tests objects shared by name: a second create or an open reaches the first creator's object, and
 * GetLastError tells a new object from an existing one. The error is read right after the create
 * or open it belongs to, before another call can replace it. The name lasts as long as some handle
 * to the object is open, so the lifetimes of the Handle variables are part of what is tested.
 */
#include <windows.h>
#include "kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using kernel_test::Handle;
using kernel_test::IsSignalledNow;
using kernel_test::JoinThread;
using kernel_test::StartThread;

constexpr DWORD kCardInserted = 1;

TEST(NamedObject, OneEventSharedByNameWithItsData) {
  // The SD-card driver and the shell's watcher meet on the driver's event.
  const LPCWSTR name = u"HU_SD_CARD_PLUG_IN_OUT_EVENT";
  Handle driver(CreateEventW(nullptr, TRUE, FALSE, name));
  ASSERT_TRUE(driver);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  Handle watcherEvent(CreateEventW(nullptr, FALSE, TRUE, name));  // kind and state of the first creator win
  ASSERT_TRUE(watcherEvent);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The second create asked for a set event, but the existing one was unset and stays so.
  EXPECT_FALSE(IsSignalledNow(watcherEvent.get()));

  Handle watcher = StartThread([&] {
    WaitForSingleObject(watcherEvent.get(), INFINITE);
    DWORD data = GetEventData(watcherEvent.get());
    // The event is manual-reset, as its first creator chose, so the wait leaves it set and the
    // watcher has to reset it. The driver's handle shows the reset below.
    EventModify(watcherEvent.get(), EVENT_RESET);
    return data;
  });
  ASSERT_TRUE(SetEventData(driver.get(), kCardInserted));
  ASSERT_TRUE(SetEvent(driver.get()));
  EXPECT_EQ(JoinThread(watcher), kCardInserted);
  EXPECT_FALSE(IsSignalledNow(driver.get()));

  Handle opened(OpenEventW(EVENT_ALL_ACCESS, FALSE, name));
  ASSERT_TRUE(opened);
  // The data outlasts the reset and can be read through a handle opened later.
  EXPECT_EQ(GetEventData(opened.get()), kCardInserted);
}

TEST(NamedObject, CreatingANewNameClearsAnOlderError) {
  // A single-instance check reads GetLastError() right after CreateMutex.
  SetLastError(ERROR_ALREADY_EXISTS);
  Handle first(CreateMutexW(nullptr, FALSE, u"single-instance"));
  ASSERT_TRUE(first);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  Handle second(CreateMutexW(nullptr, TRUE, u"single-instance"));
  ASSERT_TRUE(second);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Had TRUE been honoured, this thread would own the mutex and the release would succeed.
  EXPECT_FALSE(ReleaseMutex(second.get()));  // opening ignores the initial-owner request
}

TEST(NamedObject, ANameGoesWithItsLastHandle) {
  Handle event(CreateEventW(nullptr, TRUE, TRUE, u"transient"));
  Handle other(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"transient"));
  ASSERT_TRUE(other);
  // Closes one of two handles: the event and its set state must live on through the other.
  event.reset();
  EXPECT_TRUE(IsSignalledNow(other.get()));
  other.reset();

  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"transient"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  Handle again(CreateEventW(nullptr, TRUE, FALSE, u"transient"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // The earlier event was set, so an unset one shows that the name now belongs to a new object.
  EXPECT_FALSE(IsSignalledNow(again.get()));
}

TEST(NamedObject, NamesAreCaseSensitive) {
  Handle lower(CreateEventW(nullptr, TRUE, FALSE, u"case"));
  Handle upper(CreateEventW(nullptr, TRUE, FALSE, u"CASE"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // Setting one and finding the other unset proves two separate objects, beyond what the error
  // code says.
  SetEvent(upper.get());
  EXPECT_FALSE(IsSignalledNow(lower.get()));
}

TEST(NamedObject, ANameHeldByAnotherKindIsRefused) {
  // These three handles stay open to the end of the test and keep their names taken while the
  // cases run.
  Handle event(CreateEventW(nullptr, TRUE, FALSE, u"shared-event"));
  Handle mutex(CreateMutexW(nullptr, FALSE, u"shared-mutex"));
  Handle semaphore(CreateSemaphoreW(nullptr, 0, 1, u"shared-semaphore"));

  const struct {
    const char* what;
    HANDLE (*attempt)();
  } cases[] = {
      {"mutex on an event's name", [] { return CreateMutexW(nullptr, FALSE, u"shared-event"); }},
      {"semaphore on an event's name", [] { return CreateSemaphoreW(nullptr, 0, 1, u"shared-event"); }},
      {"event on a mutex's name", [] { return CreateEventW(nullptr, TRUE, FALSE, u"shared-mutex"); }},
      {"event on a semaphore's name", [] { return CreateEventW(nullptr, TRUE, FALSE, u"shared-semaphore"); }},
      {"opening a mutex as an event", [] { return OpenEventW(EVENT_ALL_ACCESS, FALSE, u"shared-mutex"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A refused attempt gives no handle, so there is nothing to close.
    EXPECT_EQ(c.attempt(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

}  // namespace
