#include "hu/shared_object.h"

namespace hu {

using desk::ObjectFunction;

void GrantedUnits::BeginWait(SharedLink& link) {
  {
    auto lock = LockKernel();
    ++m_waiting;
    if (m_units > 0) {
      link.Report(ObjectFunction::Want, 1);
      return;
    }
  }
  // The server's answer comes after the unit it grants for this wait, when one is free.
  link.Call(ObjectFunction::Want, 1);
}

void GrantedUnits::EndWait(SharedLink& link) {
  auto lock = LockKernel();
  --m_waiting;
  link.Report(ObjectFunction::Want, -1);
  if (m_waiting == 0 && m_units > 0) {
    link.Report(ObjectFunction::Return, m_units);
    m_units = 0;
  }
}

void GrantedUnits::Take(SharedLink& link) {
  --m_units;
  link.Report(ObjectFunction::Take, 0);
}

bool GrantedUnits::Grant(SharedLink& link, int32_t units) {
  if (units <= 0) return false;
  if (m_waiting == 0) {
    link.Report(ObjectFunction::Return, units);
    return false;
  }
  m_units += units;
  return true;
}

}  // namespace hu
