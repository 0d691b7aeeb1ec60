// The kernel objects whose units the window server grants once they are linked to it: a
// semaphore's count and an auto-reset event's signal. Linked, a wait takes a granted unit;
// otherwise the object's own state decides.
#pragma once

#include "hu/shared_object.h"
#include "hu/waitable.h"

#include <memory>

namespace hu {

class GrantedObject : public Waitable, public SharedObject {
public:
  bool IsSignalled(DWORD) const final { return Granted() ? m_units.Available() : SignalledHere(); }
  bool Consume(DWORD) final {
    if (Granted()) {
      m_units.Take(*m_link);
    } else {
      ConsumeHere();
    }
    return false;
  }
  void BeginWait() final {
    if (Granted()) m_units.BeginWait(*m_link);
  }
  void EndWait() final {
    if (Granted()) m_units.EndWait(*m_link);
  }
  // Set once, before the handle is handed out.
  void Attach(std::shared_ptr<SharedLink> link) final { m_link = std::move(link); }
  void Grant(int32_t units) final {
    auto lock = LockKernel();
    if (Granted() && m_units.Grant(*m_link, units)) WakeWaiters();
  }
  const std::shared_ptr<SharedLink>& Link() const { return m_link; }

protected:
  // The object's units are the server's: it is linked (and of a kind whose units are granted).
  virtual bool Granted() const { return m_link != nullptr; }
  // Kernel lock held: the object's own state, while its units are not granted.
  virtual bool SignalledHere() const = 0;
  virtual void ConsumeHere() = 0;

private:
  std::shared_ptr<SharedLink> m_link;
  GrantedUnits m_units;
};

}  // namespace hu
