// A serial line played by a program of the host (the MCU simulator, a test's far end): a pty
// linked as a device root's dev/COM<n>. A port takes a pty only while the program that linked it
// still holds it: the holder keeps a lock on the line keyed to the very link it made, and the
// lock ends with the holder. A link left behind by a holder that ended names a pty number the
// host hands out again; the pty that number now names carries no lock of that link, so no port
// takes another program's or unit's line through it (docs/serial.md).
#pragma once

#include <filesystem>
#include <string>

namespace hu {

class PtyLine {
public:
  PtyLine() = default;
  ~PtyLine() { Close(); }
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // Makes a raw pty, holds its line and links it as `link` (replacing what was there); false,
  // with nothing linked or held, when the host refuses a step.
  bool Publish(const std::filesystem::path& link);
  // The line hangs up at the port's end, as when the holder ends; its link stays behind, as it
  // would after a holder that was killed.
  void Close();
  // The holder's end: what is written here the port reads, and what the port writes is read here.
  int Master() const { return m_master; }

private:
  int m_master = -1;
  int m_line = -1;  // the port's end, held (and locked) for as long as the line is published
};

// Opens the port line at `path` (O_NOCTTY and `flags`): a host terminal as it is; a pty only while
// the lock of the link at `path` lies on it. -1 with errno ENOENT for a pty with no such lock.
int OpenPortLine(const std::string& path, int flags);

}  // namespace hu
