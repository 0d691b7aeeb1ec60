// What the unit's logs put on their lines: the host's local time to the millisecond at the start
// of every line, and a mark where each program starts writing, so that a person reading a log
// kept across runs finds where a run began and lays the logs side by side (docs/unit.md).
#pragma once

#include <string>
#include <string_view>

namespace hu::logs {

// "12:00:01.234", the host's local time (the unit's own clock may be set elsewhere).
std::string Stamp();

// "===== Orvane (pid 1234) starts, 2024-06-01": the first line a program writes to a log of its run.
std::string StartMark(std::string_view program);

// `text` with the stamp before each of its lines, each ended with a line end.
std::string Stamped(std::string_view text);

}  // namespace hu::logs
