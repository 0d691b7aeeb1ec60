// The named events, mutexes and semaphores of the device, with the processes holding each.
//
// A semaphore's count and an auto-reset event's signal are granted by the server, one unit to one
// process at a time (to the one whose threads have waited longest), so that two processes never
// both take the last unit; the other objects' states go to every holder as they change.
#pragma once

#include "hu/desktop_protocol.h"
#include "session.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace winserver {

class ObjectTable {
public:
  // Queues a frame (a notice) for one session.
  using Sender = std::function<void(Session&, std::vector<uint8_t>)>;
  explicit ObjectTable(Sender sender) : m_send(std::move(sender)) {}

  hu::desk::ObjectAnswer Open(Session& session, const hu::desk::OpenObject& request);
  void Close(Session& session, uint32_t object);
  // Nothing when refused (unknown object, a semaphore past its maximum); else the semaphore's
  // count before a release (0 for the other functions).
  std::optional<int32_t> Call(Session& session, const hu::desk::ObjectCall& call);
  // The session's process ended: its mutexes are abandoned, its units given back, its holds
  // given up.
  void Forget(Session& session);

private:
  struct Holder {
    int opens = 0;
    int32_t want = 0;    // threads of the process waiting on the object
    int32_t held = 0;    // units granted to it and not yet taken or given back
    uint64_t since = 0;  // its place in the line for units
  };
  struct Object {
    uint32_t id = 0;
    std::u16string name;
    hu::desk::OpenObject made;
    hu::desk::ObjectState state;
    std::map<Session*, Holder> holders;
  };
  static bool Granted(const Object& object);
  void GrantAll(Object& object);
  bool GrantOne(Object& object);
  void GiveBack(Object& object, Holder& holder, int32_t units);
  void Broadcast(const Object& object, bool pulse);
  void Drop(Object& object, Session& session);

  Sender m_send;
  uint32_t m_nextId = 1;
  uint64_t m_line = 0;
  std::unordered_map<uint32_t, Object> m_objects;
  std::unordered_map<std::u16string, uint32_t> m_byName;
};

}  // namespace winserver
