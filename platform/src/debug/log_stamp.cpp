/*
 * Builds the time marks for log text and returns them as strings, writing nothing itself. Lines
 * carry only the local time of day; the date stands in the start mark.
 */
#include "hu/log_stamp.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace hu::logs {

namespace {

std::tm LocalNow(int* milliseconds) {
  // One reading gives both parts: two could straddle a second and pair the old second with the new
  // milliseconds.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  *milliseconds =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

std::string Stamp() {
  int ms = 0;
  const std::tm local = LocalNow(&ms);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, ms);
  return text;
}

std::string StartMark(std::string_view program) {
  int ms = 0;
  const std::tm local = LocalNow(&ms);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  return "===== " + std::string(program) + " (pid " + std::to_string(getpid()) + ") starts, " + date;
}

std::string Stamped(std::string_view text) {
  // Taken once, so all lines of one text share a time.
  const std::string stamp = Stamp() + ' ';
  std::string out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    out += stamp;
    out += line;
    out += '\n';
    // A last line without a newline uses up the rest: "a\nb" gives two stamped lines, "a\n" one,
    // empty text none.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return out;
}

}  // namespace hu::logs
