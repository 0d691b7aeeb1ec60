// Writes what comes on its standard input to its standard output, each line after the host's
// local time it came at ("12:00:01.234 "): the unit's supervisor puts its programs' standard error
// through it into stderr.log. It reads in large blocks and writes each block at once, so that a
// burst of traces never makes a program wait on its standard error.
#include "hu/log_stamp.h"

#include <cerrno>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace {

bool WriteAll(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main() {
  // The programs' last words still come after Ctrl-C or a closed terminal.
  signal(SIGINT, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  char block[64 * 1024];
  std::string out;
  bool lineStart = true;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const std::string stamp = hu::logs::Stamp() + ' ';
    out.clear();
    for (const char c : std::string_view(block, static_cast<size_t>(n))) {
      if (lineStart) out += stamp;
      out += c;
      lineStart = c == '\n';
    }
    if (!WriteAll(out)) return 1;
  }
  if (!lineStart) WriteAll("\n");
  return 0;
}
