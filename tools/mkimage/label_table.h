// The table of the pictures' labels of an image built for a Chinese unit
// (data/art/labels-chinese.txt): one "English=Chinese" a line, UTF-8; lines starting with '#' and
// lines without '=' say nothing. Read by the image generator and by the gallery's text check.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<std::string, std::string>> ReadLabelTable(std::istream& in) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    if (equals != std::string::npos) entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return entries;
}
