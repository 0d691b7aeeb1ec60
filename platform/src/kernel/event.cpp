#include "hu/waitable.h"
#include "named_object.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace hu {
namespace {

class Event final : public Waitable {
public:
  Event(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

  bool IsSignalled(DWORD) const override { return m_signalled; }
  bool Consume(DWORD) override {
    if (!m_manualReset) m_signalled = false;
    return false;
  }

  // Kernel lock held. False for an unknown function.
  bool Modify(DWORD function) {
    switch (function) {
      case EVENT_SET:
        m_signalled = true;
        WakeWaiters();
        return true;
      case EVENT_RESET:
        m_signalled = false;
        return true;
      case EVENT_PULSE:
        // Only the waits blocked now are completed; an auto-reset event's first one takes it.
        m_signalled = true;
        WakeWaiters();
        m_signalled = false;
        return true;
      default:
        return false;
    }
  }

  // Kernel lock held, so the data is seen together with the state that a wait observed.
  DWORD m_data = 0;

private:
  const bool m_manualReset;
  bool m_signalled;
};

std::shared_ptr<Event> FindEvent(HANDLE handle) {
  auto event = FindHandleAs<Event>(handle);
  if (!event) SetLastError(ERROR_INVALID_HANDLE);
  return event;
}

}  // namespace
}  // namespace hu

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  // Opening an existing name keeps that event's kind and state.
  return hu::CreateNamedObject<hu::Event>(
      name, [=] { return std::make_shared<hu::Event>(manualReset != FALSE, initialState != FALSE); });
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) { return hu::OpenNamedObject<hu::Event>(name); }

BOOL EventModify(HANDLE handle, DWORD function) {
  auto event = hu::FindEvent(handle);
  if (!event) return FALSE;
  auto lock = hu::LockKernel();
  if (!event->Modify(function)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL SetEvent(HANDLE event) { return EventModify(event, EVENT_SET); }
BOOL ResetEvent(HANDLE event) { return EventModify(event, EVENT_RESET); }
BOOL PulseEvent(HANDLE event) { return EventModify(event, EVENT_PULSE); }

BOOL SetEventData(HANDLE handle, DWORD data) {
  auto event = hu::FindEvent(handle);
  if (!event) return FALSE;
  auto lock = hu::LockKernel();
  event->m_data = data;
  return TRUE;
}

DWORD GetEventData(HANDLE handle) {
  auto event = hu::FindEvent(handle);
  if (!event) return 0;
  auto lock = hu::LockKernel();
  SetLastError(ERROR_SUCCESS);  // 0 is also valid data; the error tells the two apart
  return event->m_data;
}
