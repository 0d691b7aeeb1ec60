/*
 * Admit checks the limits before it counts anything, so a refusal needs no Release; each admitted
 * connection needs one, with the same program name.
 */
#include "connection_share.h"

#include "hu/executable_of.h"

namespace winserver {

using hu::desk::Refusal;

std::string ConnectionShare::ProgramOf(pid_t pid) { return hu::ExecutableOf(pid); }

std::optional<Refusal> ConnectionShare::Admit(const std::string& program) {
  if (m_total >= hu::desk::kMaxConnections) return Refusal::Full;
  const bool unit = OfTheUnit(program);
  // Refuses outsiders while places kept for the unit's programs are still free.
  if (!unit && m_foreign >= hu::desk::kMaxConnections - hu::desk::kConnectionsKeptForUnit) return Refusal::OthersShare;
  uint32_t& held = m_held[program];
  if (held >= hu::desk::kMaxConnectionsPerProgram) return Refusal::ProgramShare;
  ++held;
  ++m_total;
  if (!unit) ++m_foreign;
  return std::nullopt;
}

void ConnectionShare::Release(const std::string& program) {
  auto held = m_held.find(program);
  if (held == m_held.end()) return;
  // Dropping the entry at zero keeps ended programs from piling up.
  if (--held->second == 0) m_held.erase(held);
  --m_total;
  if (!OfTheUnit(program)) --m_foreign;
}

}  // namespace winserver
