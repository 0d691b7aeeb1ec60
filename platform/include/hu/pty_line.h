// A serial line played by a program of the host (the MCU simulator, a test's far end): a raw pty
// linked as a device root's dev/COM<n>, its port's end held open while the line is published, so
// the line stays up while the port has it closed. A port takes any pty linked there, by this or
// by anyone (socat, a script of its own), unless the link is stale (docs/serial.md).
#pragma once

#include <filesystem>

namespace hu {

class PtyLine {
public:
  PtyLine() = default;
  ~PtyLine() { Close(); }
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // Makes a raw pty, holds its port's end and links it as `link` (replacing what was there);
  // false, with nothing linked or held, when the host refuses a step.
  bool Publish(const std::filesystem::path& link);
  // The line hangs up at the port's end, as when the holder ends; its link stays behind, as it
  // would after a holder that was killed.
  void Close();
  // Whether `link` still names this line: nobody has linked another one there since.
  bool LinkedAs(const std::filesystem::path& link) const;
  // The holder's end: what is written here the port reads, and what the port writes is read here.
  int Master() const { return m_master; }

private:
  int m_master = -1;
  int m_line = -1;  // the port's end, held for as long as the line is published
};

}  // namespace hu
