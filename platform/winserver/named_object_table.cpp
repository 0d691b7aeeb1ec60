/*
 * Keeps named objects that several sessions share: Open finds or makes one by name, Call changes
 * its state, and Close and Forget end in Drop, which removes the object with its last holder. For
 * semaphores and auto-reset events, GrantOne moves a unit out of the object's state into one
 * holder's held count and notifies that session alone. The state of manual-reset events and
 * mutexes, and event data, goes to each holder through Broadcast. Calls that may free a unit or
 * add a waiter run GrantAll afterwards, so that units pass on to the holders in line.
 */
#include "named_object_table.h"

#include <algorithm>

namespace winserver {

using namespace hu::desk;

// Status 1 means made here, 2 not found, 3 a create request whose kind differs from the existing
// object's. Refusals return before a hold is counted, so they need no Close.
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
    if (request.kind == ObjectKind::Mutex && request.initialState)
      object.state.ownerProcess = static_cast<uint32_t>(session.pid);
    known = m_byName.emplace(request.name, object.id).first;
    m_objects.emplace(object.id, std::move(object));
    answer.status = 1;
  } else if (m_objects.at(known->second).made.kind != request.kind && request.create) {
    answer.status = 3;
    return answer;
  }
  Object& object = m_objects.at(known->second);
  // The first open by a session creates its Holder with zero counts; later ones only raise opens,
  // and each needs its own Close.
  ++object.holders[&session].opens;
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
  // Drop may erase the object, so the iterators must not be used after it.
  if (--holder->second.opens == 0) Drop(it->second, session);
}

// Ends a session's hold whatever its count of opens. Its units go back before its entry is erased,
// because holder refers into that entry.
void ObjectTable::Drop(Object& object, Session& session) {
  Holder& holder = object.holders.at(&session);
  if (Granted(object)) GiveBack(object, holder, holder.held);
  object.holders.erase(&session);
  // The session has already left the holders, so only those that remain hear that the mutex was
  // abandoned.
  if (object.made.kind == ObjectKind::Mutex && object.state.ownerProcess == static_cast<uint32_t>(session.pid)) {
    object.state.ownerProcess = 0;
    object.state.abandoned = 1;
    Broadcast(object, false);
  }
  // The name goes with the last holder, as on the device.
  if (object.holders.empty()) {
    // The name is read from the object, so this entry must go first; after the next line the
    // reference is dead, hence the return before GrantAll.
    m_byName.erase(object.name);
    m_objects.erase(object.id);
    return;
  }
  // Units that the leaving process gave back may now serve others in line.
  if (Granted(object)) GrantAll(object);
}

void ObjectTable::Forget(Session& session) {
  // Drop can erase from m_objects, which would break the loop over it, so the ids are gathered
  // first.
  std::vector<uint32_t> held;
  for (auto& [id, object] : m_objects)
    if (object.holders.count(&session)) held.push_back(id);
  for (uint32_t id : held) Drop(m_objects.at(id), session);
}

bool ObjectTable::Granted(const Object& object) {
  return object.made.kind == ObjectKind::Semaphore ||
         (object.made.kind == ObjectKind::Event && !object.made.manualReset);
}

// Ends when no unit is free or nobody is in line; an event gives at most one, since GrantOne
// clears its signal.
void ObjectTable::GrantAll(Object& object) {
  while ((object.made.kind == ObjectKind::Semaphore ? object.state.count > 0 : object.state.signalled != 0) &&
         GrantOne(object)) {}
}

// One free unit to the process that has been in line longest with more waiting threads than
// units; it goes to the back of the line. False when no process waits for one.
bool ObjectTable::GrantOne(Object& object) {
  Session* to = nullptr;
  Holder* best = nullptr;
  for (auto& [session, holder] : object.holders) {
    // With want 2 and held 1 a process is still in line; with want 1 and held 1 it is served. The
    // lowest since has waited longest.
    if (holder.want > holder.held && (!best || holder.since < best->since)) {
      best = &holder;
      to = session;
    }
  }
  if (!best) return false;
  ++best->held;
  // A fresh number from the growing m_line puts the process behind those already in line.
  best->since = ++m_line;
  if (object.made.kind == ObjectKind::Semaphore) {
    --object.state.count;
  } else {
    object.state.signalled = 0;
  }
  m_send(*to, Frame(GrantNotice{object.id, 1}, 0));
  return true;
}

// Only changes the counts; the caller runs GrantAll to pass the units on.
void ObjectTable::GiveBack(Object& object, Holder& holder, int32_t units) {
  // No process returns more than it was granted: with held 2, a request for 5 gives back 2, and a
  // negative one gives back 0.
  units = std::clamp(units, 0, holder.held);
  holder.held -= units;
  if (object.made.kind == ObjectKind::Semaphore) {
    object.state.count += units;
  } else if (units > 0) {
    object.state.signalled = 1;  // an event holds one signal however often it was set
  }
}

std::optional<int32_t> ObjectTable::Call(Session& session, const ObjectCall& call) {
  auto it = m_objects.find(call.object);
  if (it == m_objects.end()) return std::nullopt;
  Object& object = it->second;
  auto holderIt = object.holders.find(&session);
  if (holderIt == object.holders.end()) return std::nullopt;
  Holder& me = holderIt->second;
  ObjectState& state = object.state;
  const bool granted = Granted(object);
  int32_t previous = 0;
  bool pulse = false;
  switch (call.function) {
    case ObjectFunction::Set: state.signalled = 1; break;
    case ObjectFunction::Reset: state.signalled = 0; break;
    case ObjectFunction::Pulse:
      // An auto-reset event's pulse releases one waiting thread, if any waits.
      if (granted) {
        state.signalled = 1;
        // GrantOne clears the signal when it finds a waiter; without one it is cleared here, so
        // the pulse leaves nothing for later waiters.
        if (!GrantOne(object)) state.signalled = 0;
        return 0;
      }
      // The state stays unsignalled; the pulse flag in the notice is what tells holders of it.
      state.signalled = 0;
      pulse = true;
      break;
    case ObjectFunction::SetData: state.data = static_cast<uint32_t>(call.value); break;
    case ObjectFunction::ReleaseSemaphore: {
      if (object.made.kind != ObjectKind::Semaphore) return std::nullopt;
      // Units granted and not yet taken still count as the semaphore's.
      int64_t count = state.count;
      for (const auto& [s, holder] : object.holders) count += holder.held;
      // With maximum 5, one unit free and two held, count is 3: releasing 2 succeeds and reports 3
      // as the previous count, while releasing 3 is refused.
      if (call.value <= 0 || call.value > object.made.maximum - count) return std::nullopt;
      previous = static_cast<int32_t>(count);
      state.count += call.value;
      break;
    }
    case ObjectFunction::Take:
      if (granted) {
        // GrantOne already took the unit out of the object's state, so taking it only lowers held.
        if (me.held > 0) --me.held;
      } else if (object.made.kind == ObjectKind::Mutex) {
        state.ownerProcess = static_cast<uint32_t>(session.pid);
        state.abandoned = 0;
      }
      break;
    case ObjectFunction::Free:
      if (state.ownerProcess != static_cast<uint32_t>(session.pid)) return std::nullopt;
      state.ownerProcess = 0;
      state.abandoned = 0;
      break;
    case ObjectFunction::Want:
      if (!granted) return std::nullopt;
      // The place in line dates from the first waiting thread; further threads of the process do
      // not move it.
      if (me.want == 0 && call.value > 0) me.since = ++m_line;
      me.want += call.value;
      break;
    case ObjectFunction::Return:
      if (!granted) return std::nullopt;
      GiveBack(object, me, call.value);
      break;
    default: return std::nullopt;
  }
  if (granted) {
    GrantAll(object);
    // Only the event data is everyone's; the units went to the processes that wait.
    if (call.function == ObjectFunction::SetData) Broadcast(object, false);
  } else {
    Broadcast(object, pulse);
  }
  return previous;
}

void ObjectTable::Broadcast(const Object& object, bool pulse) {
  ObjectNotice notice{object.id, object.state, static_cast<uint8_t>(pulse)};
  for (auto& [session, holder] : object.holders) m_send(*session, Frame(notice, 0));
}

}  // namespace winserver
