// Named events, mutexes and semaphores whose state the window server keeps for every process of
// the device. The kernel's objects implement SharedObject; the server's name store attaches a
// SharedLink to each named one and feeds it the server's state as it changes.
//
// Each process mirrors the state and waits on its own object, so waits, wait-all and pulses keep
// the one protocol of hu/waitable.h. Changes made through the API go to the server first (which
// sends the new state to every holder before it answers). A semaphore's count and an auto-reset
// event's signal are different: the server grants them unit by unit to the processes whose
// threads wait (GrantedUnits), so that two processes never both take the last one.
#pragma once

#include "desktop_protocol.h"
#include "waitable.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace hu {

class SharedLink {
public:
  virtual ~SharedLink() = default;
  // A change through the API; returns once every holder has the new state. Nothing when the
  // server refused it (a semaphore count past its maximum) or is gone; else a semaphore's count
  // before a release (0 otherwise).
  virtual std::optional<int32_t> Call(desk::ObjectFunction function, int32_t value) = 0;
  // A unit taken by a wait here, a mutex freed here, units given back, a wait ended: told
  // without waiting for an answer, as the kernel lock is held.
  virtual void Report(desk::ObjectFunction function, int32_t value) = 0;
};

class SharedObject {
public:
  virtual ~SharedObject() = default;
  virtual desk::ObjectKind Kind() const = 0;
  // The parameters the object was made with, for the server when it creates the name.
  virtual desk::OpenObject Parameters() const = 0;
  virtual void Attach(std::shared_ptr<SharedLink> link) = 0;
  // The server's state; pulse releases the waits blocked now and leaves the object reset.
  virtual void Apply(const desk::ObjectState& state, bool pulse) = 0;
  // Units granted to this process (semaphores and auto-reset events).
  virtual void Grant(int32_t) {}
};

// The units of a semaphore or an auto-reset event that the server granted this process and no
// wait took yet. Each wait on the object tells the server that one more thread waits, and asks
// for a unit at once (so that a wait with no time finds one that is free); a unit that arrives
// when no thread of the process waits any more goes straight back.
class GrantedUnits {
public:
  // No lock held: a wait on the object begins or ends.
  void BeginWait(SharedLink& link);
  void EndWait(SharedLink& link);
  // Kernel lock held.
  bool Available() const { return m_units > 0; }
  void Take(SharedLink& link);
  // Kernel lock held. True when the units stay here for the waits.
  bool Grant(SharedLink& link, int32_t units);

private:
  int32_t m_units = 0;
  int32_t m_waiting = 0;
};

// A new object of the kind and with the parameters given (made by the kernel's name functions).
std::shared_ptr<Waitable> MakeObjectOfKind(const desk::OpenObject& parameters);

// The name store of a process linked to the window server.
std::unique_ptr<ObjectNames> MakeSharedObjectNames();

}  // namespace hu
