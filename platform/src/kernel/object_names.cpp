#include "hu/desktop_link.h"
#include "hu/shared_object.h"
#include "hu/waitable.h"
#include "named_object.h"

#include <string>
#include <unordered_map>

namespace hu {
namespace {

// The names of one process. A name lasts as long as its object, as on Windows, where it goes
// with the last handle.
class ProcessObjectNames final : public ObjectNames {
public:
  std::shared_ptr<Waitable> Find(std::u16string_view name) override {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_names.find(std::u16string(name));
    return it == m_names.end() ? nullptr : it->second.lock();
  }

  std::shared_ptr<Waitable> FindOrAdd(std::u16string_view name, const std::function<std::shared_ptr<Waitable>()>& make,
                                      bool& created) override {
    std::lock_guard<std::mutex> guard(m_lock);
    std::weak_ptr<Waitable>& slot = m_names[std::u16string(name)];
    if (auto existing = slot.lock()) {
      created = false;
      return existing;
    }
    std::erase_if(m_names, [](const auto& entry) { return entry.second.expired(); });
    auto object = make();
    m_names[std::u16string(name)] = object;
    created = true;
    return object;
  }

private:
  std::mutex m_lock;
  std::unordered_map<std::u16string, std::weak_ptr<Waitable>> m_names;
};

std::unique_ptr<ObjectNames>& Store() {
  // Linked to a window server, names reach across the device; otherwise they stay in the process.
  static auto* store = new std::unique_ptr<ObjectNames>(desk::Linked() ? MakeSharedObjectNames()
                                                                       : std::make_unique<ProcessObjectNames>());
  return *store;
}

}  // namespace

std::shared_ptr<Waitable> MakeObjectOfKind(const desk::OpenObject& p) {
  switch (p.kind) {
    case desk::ObjectKind::Event: return MakeEventObject(p.manualReset != 0, p.initialState != 0);
    case desk::ObjectKind::Mutex: return MakeMutexObject();
    case desk::ObjectKind::Semaphore: return MakeSemaphoreObject(p.count, p.maximum);
  }
  return nullptr;
}

ObjectNames& TheObjectNames() { return *Store(); }

}  // namespace hu
