// Who may hold the window server's connections. They are counted by program, the executable a
// process runs, so that the processes one program starts, or sockets handed on by children that
// have ended, share one program's part. The unit's own programs (and winctl) are those that live
// in the server's own folder; the others together hold no more than what leaves room for them.
#pragma once

#include "hu/desktop_protocol.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unordered_map>

namespace winserver {

class ConnectionShare {
public:
  // unitFolder: where the unit's programs live (the server's own folder).
  explicit ConnectionShare(std::string unitFolder) : m_unitFolder(std::move(unitFolder)) {}

  // The program of the process that connects, as the kernel names it; empty when the process is
  // gone already (its socket handed on): all such connections count as one program.
  static std::string ProgramOf(pid_t pid);
  // The folder of a program named so.
  static std::string FolderOf(const std::string& program) { return program.substr(0, program.rfind('/')); }

  // Takes a connection for the program, or says why not.
  std::optional<hu::desk::Refusal> Admit(const std::string& program);
  // One connection of the program ends.
  void Release(const std::string& program);
  // Whether the program is one of the unit's own.
  bool OfTheUnit(const std::string& program) const { return FolderOf(program) == m_unitFolder && !program.empty(); }

private:
  const std::string m_unitFolder;
  std::unordered_map<std::string, uint32_t> m_held;  // connections, by program
  uint32_t m_total = 0;
  uint32_t m_foreign = 0;  // of programs from elsewhere
};

}  // namespace winserver
