// Names of events, mutexes and semaphores kept by the window server for the whole device.
#include "hu/desktop_link.h"
#include "hu/shared_object.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace hu {
namespace {

// One process's hold on a server object; closing it when the local object goes gives the name up.
class ServerLink final : public SharedLink {
public:
  explicit ServerLink(uint32_t object) : m_object(object) {}
  ~ServerLink() override { desk::Notify(desk::CloseObject{m_object}); }

  // An empty result covers both no answer from the server and an answer that refuses the call, so
  // the caller can't tell the two apart. A successful call gives back the previous value from the
  // answer.
  std::optional<int32_t> Call(desk::ObjectFunction function, int32_t value) override {
    auto answer = desk::Call(desk::ObjectCall{m_object, function, value});
    if (!answer || !answer->ok) return std::nullopt;
    return answer->previous;
  }
  // Sends the same three fields as Call but hands nothing back, so a caller that needs to know the
  // outcome has to use Call.
  void Report(desk::ObjectFunction function, int32_t value) override {
    desk::Notify(desk::ObjectReport{{m_object, function, value}});
  }

private:
  const uint32_t m_object;
};

// Keeps at most one live object per name in this process and leads the server's notices to it.
// Names serve opens and ids serve notices, both under m_lock. The constructor's handlers hold this
// pointer, so the instance has to live as long as notices can come.
class SharedObjectNames final : public ObjectNames {
public:
  SharedObjectNames() {
    // False is kept for a body that does not decode, because Link closes the link a refused frame
    // came on, and here that is the server's. A notice for an id whose object has gone is passed
    // over with true: the null pointer goes through the cast and skips Apply.
    desk::OnNotice(desk::Op::ObjectNotice, [this](const desk::Incoming& in) {
      desk::ObjectNotice notice;
      if (!desk::Decode(in.body, in.size, notice)) return false;
      auto object = ById(notice.object);
      if (auto* shared = dynamic_cast<SharedObject*>(object.get())) shared->Apply(notice.state, notice.pulse != 0);
      return true;
    });
    desk::OnNotice(desk::Op::GrantNotice, [this](const desk::Incoming& in) {
      desk::GrantNotice notice;
      if (!desk::Decode(in.body, in.size, notice)) return false;
      // ById has let go of m_lock when it returns, and the pointer it gives keeps the object alive
      // while Grant runs.
      auto object = ById(notice.object);
      if (auto* shared = dynamic_cast<SharedObject*>(object.get())) shared->Grant(notice.units);
      return true;
    });
  }

  // Without a factory, Open does not set create in the request.
  std::shared_ptr<Waitable> Find(std::u16string_view name) override {
    bool created = false;
    return Open(name, nullptr, created);
  }

  std::shared_ptr<Waitable> FindOrAdd(std::u16string_view name, const std::function<std::shared_ptr<Waitable>()>& make,
                                      bool& created) override {
    return Open(name, &make, created);
  }

private:
  std::shared_ptr<Waitable> Open(std::u16string_view name, const std::function<std::shared_ptr<Waitable>()>* make,
                                 bool& created) {
    std::u16string key(name);
    // A name already live in this process is answered from the table, without a request to the
    // server.
    if (auto existing = Known(key)) {
      created = false;
      return existing;
    }
    // The lock is not held while the server answers: the thread reading the links needs it for notices.
    desk::OpenObject request;
    std::shared_ptr<Waitable> mine;
    if (make) {
      // Made before asking, because the request carries its parameters. If the server already has
      // the name, this object is dropped and one of the kind in the answer takes its place.
      mine = (*make)();
      auto* shared = dynamic_cast<SharedObject*>(mine.get());
      if (!shared) return mine;
      request = shared->Parameters();
      request.create = 1;
    }
    request.name = key;
    auto answer = desk::Call(request);
    // Status 0 means the name existed, 1 that this request created it, and 2 or more that the open
    // failed.
    if (!answer || answer->status >= 2) return nullptr;
    created = answer->status == 1;
    // An existing name keeps the kind and state it was made with.
    std::shared_ptr<Waitable> object = created ? mine : MakeObjectOfKind(answer->made);
    auto* shared = dynamic_cast<SharedObject*>(object.get());
    if (!shared) return nullptr;
    // Attached before the object enters the tables, so a thread that finds it there finds it with
    // its link.
    shared->Attach(std::make_shared<ServerLink>(answer->object));
    if (!created) shared->Apply(answer->state, false);
    std::lock_guard<std::mutex> g(m_lock);
    if (auto it = m_byName.find(key); it != m_byName.end()) {
      if (auto raced = it->second.lock()) {  // another thread of ours opened it meanwhile
        created = false;
        return raced;
      }
    }
    // Dead entries are swept only when a new object is entered; until then lookups see them as
    // absent because lock() gives null.
    std::erase_if(m_byName, [](const auto& entry) { return entry.second.expired(); });
    std::erase_if(m_byId, [](const auto& entry) { return entry.second.expired(); });
    m_byName[key] = object;
    m_byId[answer->object] = object;
    return object;
  }

  std::shared_ptr<Waitable> ById(uint32_t id) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second.lock();
  }

  std::shared_ptr<Waitable> Known(const std::u16string& key) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_byName.find(key);
    return it == m_byName.end() ? nullptr : it->second.lock();
  }

  std::mutex m_lock;
  // Weak, so that the tables keep no object alive: a strong entry would hold its name on the
  // server for as long as this table lives.
  std::unordered_map<std::u16string, std::weak_ptr<Waitable>> m_byName;
  std::unordered_map<uint32_t, std::weak_ptr<Waitable>> m_byId;
};

}  // namespace

std::unique_ptr<ObjectNames> MakeSharedObjectNames() { return std::make_unique<SharedObjectNames>(); }

}  // namespace hu
