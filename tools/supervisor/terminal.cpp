/*
 * Sends the supervisor's lines to standard output and, once SayIntoLog has set a descriptor, to
 * the log too; it also turns paths into their shown and absolute forms.
 */
#include "terminal.h"

#include "hu/write_all.h"

#include <unistd.h>

namespace supervisor {

namespace {

int g_log = -1;

}  // namespace

void Say(const std::string& line) {
  const std::string said = "run-headunit: " + line + "\n";
  hu::WriteAll(STDOUT_FILENO, said);
  if (g_log >= 0) hu::WriteAll(g_log, said);
}

void SayIntoLog(int fd) { g_log = fd; }

std::string Shown(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  const std::string whole = path.string();
  if (error) return whole;
  const std::string prefix = here.string() + (here.string().ends_with('/') ? "" : "/");
  // From /work, "/work/build/run" shows as "build/run"; the slash ending the prefix keeps
  // "/workshop" whole, and the size check keeps "/work/" from becoming empty.
  return whole.starts_with(prefix) && whole.size() > prefix.size() ? whole.substr(prefix.size()) : whole;
}

std::filesystem::path Whole(const std::string& path) {
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(path, error);
  return error ? std::filesystem::path(path) : whole;
}

}  // namespace supervisor
