// Writes what comes on its standard input to its standard output, each line after the host's
// local time it came at ("12:00:01.234 "): the unit's supervisor puts its programs' standard error
// through it into stderr.log. It reads in large blocks and writes each block at once, so that a
// burst of traces seldom makes a program wait on its standard error.
//
// It reads to the end of its input whatever becomes of the log: a program whose standard error
// stopped being read would die of SIGPIPE at its next trace, and with it the unit.
#include "hu/log_stamp.h"
#include "hu/write_all.h"

#include <cerrno>
#include <signal.h>
#include <string>
#include <unistd.h>

int main() {
  // The programs' last words still come after Ctrl-C, a closed terminal or the stop of the
  // supervisor's whole group: the input's end, once every program has ended, ends the stamper.
  signal(SIGINT, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  // A log that went away is a failed write, not the stamper's end.
  signal(SIGPIPE, SIG_IGN);
  char block[64 * 1024];
  std::string out;
  bool lineStart = true;
  bool writing = true;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!writing) continue;
    const std::string stamp = hu::logs::Stamp() + ' ';
    out.clear();
    for (const char c : std::string_view(block, static_cast<size_t>(n))) {
      if (lineStart) out += stamp;
      out += c;
      lineStart = c == '\n';
    }
    writing = hu::WriteAll(STDOUT_FILENO, out);
  }
  if (writing && !lineStart) hu::WriteAll(STDOUT_FILENO, "\n");
  return writing ? 0 : 1;
}
