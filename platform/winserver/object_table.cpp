/*
 * Keeps one state per named object and mirrors it to the sessions that hold it. Open finds or
 * makes the object and returns its state in the answer; each accepted Call edits that state and
 * broadcasts it whole to each holder, the caller included. m_byName leads from a name to an id and
 * m_objects owns the object under that id; Open adds both entries and Drop, reached from Close or
 * Forget, removes both.
 */
#include "object_table.h"

namespace winserver {

using namespace hu::desk;

ObjectAnswer ObjectTable::Open(Session& session, const OpenObject& request) {
  ObjectAnswer answer;
  auto known = m_byName.find(request.name);
  if (known == m_byName.end()) {
    if (!request.create) {
      answer.status = 2;
      return answer;
    }
    Object object;
    object.id = m_nextId++;
    object.name = request.name;
    object.made = request;
    object.made.create = 0;
    object.state.signalled = request.initialState;
    object.state.count = request.count;
    // A mutex made as initially owned belongs to the creating process from the start, before any
    // Take.
    if (request.kind == ObjectKind::Mutex && request.initialState) object.state.ownerProcess = static_cast<uint32_t>(session.pid);
    known = m_byName.emplace(request.name, object.id).first;
    m_objects.emplace(object.id, std::move(object));
    answer.status = 1;
  } else if (m_objects.at(known->second).made.kind != request.kind && request.create) {
    answer.status = 3;
    return answer;
  }
  Object& object = m_objects.at(known->second);
  // A session's first open starts its count from zero, so two opens need two closes before Drop
  // runs.
  ++object.holders[&session];
  answer.object = object.id;
  answer.made = object.made;
  answer.state = object.state;
  return answer;
}

void ObjectTable::Close(Session& session, uint32_t id) {
  auto it = m_objects.find(id);
  if (it == m_objects.end()) return;
  auto holder = it->second.holders.find(&session);
  if (holder == it->second.holders.end()) return;
  if (--holder->second == 0) Drop(it->second, session);
}

void ObjectTable::Drop(Object& object, Session& session) {
  // Erased before the broadcast below, so the leaving session gets no notice.
  object.holders.erase(&session);
  if (object.made.kind == ObjectKind::Mutex && object.state.ownerProcess == static_cast<uint32_t>(session.pid)) {
    object.state.ownerProcess = 0;
    object.state.abandoned = 1;
    Broadcast(object, false);
  }
  // The name goes with the last holder, as on the device.
  if (object.holders.empty()) {
    // The name must be erased while the object that stores it still exists.
    m_byName.erase(object.name);
    m_objects.erase(object.id);
  }
}

// Drops each hold at once, however many opens it counts. The ids are collected first because Drop
// may erase from the map being walked.
void ObjectTable::Forget(Session& session) {
  std::vector<uint32_t> held;
  for (auto& [id, object] : m_objects)
    if (object.holders.count(&session)) held.push_back(id);
  for (uint32_t id : held) Drop(m_objects.at(id), session);
}

// A session can act only on objects it has open; a refused call returns before the broadcast, with
// the state unchanged.
bool ObjectTable::Call(Session& session, const ObjectCall& call) {
  auto it = m_objects.find(call.object);
  if (it == m_objects.end() || !it->second.holders.count(&session)) return false;
  Object& object = it->second;
  ObjectState& state = object.state;
  bool pulse = false;
  switch (call.function) {
    case ObjectFunction::Set: state.signalled = 1; break;
    case ObjectFunction::Reset: state.signalled = 0; break;
    case ObjectFunction::Pulse:
      // A pulse leaves the event unsignalled; holders learn of it only from the flag in the
      // notice.
      state.signalled = 0;
      pulse = true;
      break;
    case ObjectFunction::SetData: state.data = static_cast<uint32_t>(call.value); break;
    case ObjectFunction::ReleaseSemaphore:
      // With maximum 5 and count 3, releasing 2 is accepted and releasing 3 is refused whole,
      // never in part.
      if (call.value <= 0 || call.value > object.made.maximum - state.count) return false;
      state.count += call.value;
      break;
    case ObjectFunction::Take:
      if (object.made.kind == ObjectKind::Event) state.signalled = 0;
      if (object.made.kind == ObjectKind::Semaphore && state.count > 0) --state.count;
      if (object.made.kind == ObjectKind::Mutex) {
        state.ownerProcess = static_cast<uint32_t>(session.pid);
        state.abandoned = 0;
      }
      break;
    case ObjectFunction::Free:
      // Only the owning process can free the mutex.
      if (state.ownerProcess != static_cast<uint32_t>(session.pid)) return false;
      state.ownerProcess = 0;
      state.abandoned = 0;
      break;
    default: return false;
  }
  Broadcast(object, pulse);
  return true;
}

void ObjectTable::Broadcast(const Object& object, bool pulse) {
  ObjectNotice notice{object.id, object.state, static_cast<uint8_t>(pulse)};
  for (auto& [session, count] : object.holders) m_send(*session, notice);
}

}  // namespace winserver
