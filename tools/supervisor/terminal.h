// What the supervisor tells the person at the terminal: one line each, "run-headunit: ...", on
// its standard output, written at once; and into the run's log, stderr.log, once it is open.
#pragma once

#include <filesystem>
#include <string>

namespace supervisor {

void Say(const std::string& line);
// The run's log the lines go to as well from now on (-1: none).
void SayIntoLog(int fd);

// A path as the person would type it where they ran the unit: relative below that folder,
// whole elsewhere.
std::string Shown(const std::filesystem::path& path);

// A path as the person meant it: a relative one from the folder they ran the unit in.
std::filesystem::path Whole(const std::string& path);

}  // namespace supervisor
