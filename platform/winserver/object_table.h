// The named events, mutexes and semaphores of the device, with the processes holding each.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "hu/desktop_protocol.h"
#include "session.h"

namespace winserver {

class ObjectTable {
public:
  // Sends a notice to one session.
  using Sender = std::function<void(Session&, const hu::desk::ObjectNotice&)>;
  explicit ObjectTable(Sender sender) : m_send(std::move(sender)) {}

  hu::desk::ObjectAnswer Open(Session& session, const hu::desk::OpenObject& request);
  void Close(Session& session, uint32_t object);
  // False when refused (unknown object, or a semaphore past its maximum).
  bool Call(Session& session, const hu::desk::ObjectCall& call);
  // The session's process ended: its mutexes are abandoned, its holds given up.
  void Forget(Session& session);

private:
  struct Object {
    uint32_t id = 0;
    std::u16string name;
    hu::desk::OpenObject made;
    hu::desk::ObjectState state;
    std::map<Session*, int> holders;  // opens per session
  };
  void Broadcast(const Object& object, bool pulse);
  void Drop(Object& object, Session& session);

  Sender m_send;
  uint32_t m_nextId = 1;
  std::unordered_map<uint32_t, Object> m_objects;
  std::unordered_map<std::u16string, uint32_t> m_byName;
};

}  // namespace winserver
