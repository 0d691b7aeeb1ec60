// Named events, mutexes and semaphores whose state the window server keeps for every process of
// the device. The kernel's objects implement SharedObject; the server's name store attaches a
// SharedLink to each named one and feeds it the server's state as it changes.
//
// Each process mirrors the state and waits on its own object, so waits, wait-all and pulses keep
// the one protocol of hu/waitable.h. Changes made through the API go to the server first (which
// sends the new state to every holder before it answers), and a unit that a wait takes (an
// auto-reset event's signal, a semaphore count, a mutex's ownership) is reported to the server
// as taken. Two processes that take the last unit at the same instant may both get it: the
// device's programs never contend for one object across processes (they share the
// single-instance mutexes and the SD-card event), so the mirror is kept this simple.
#pragma once

#include <cstdint>
#include <memory>

#include "hu/desktop_protocol.h"
#include "hu/waitable.h"

namespace hu {

class SharedLink {
public:
  virtual ~SharedLink() = default;
  // A change through the API; returns once every holder has the new state, false when the
  // server refused it (a semaphore count past its maximum) or is gone.
  virtual bool Call(desk::ObjectFunction function, int32_t value) = 0;
  // A unit taken by a wait here, or a mutex freed here: told without waiting for an answer,
  // as the kernel lock is held.
  virtual void Report(desk::ObjectFunction function) = 0;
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
};

// A new object of the kind and with the parameters given (made by the kernel's name functions).
std::shared_ptr<Waitable> MakeObjectOfKind(const desk::OpenObject& parameters);

// The name store of a process linked to the window server.
std::unique_ptr<ObjectNames> MakeSharedObjectNames();

}  // namespace hu
