// Why the supervisor will not run the unit, in the line the terminal gets, and its exit status:
// 2 for what was asked wrongly (an argument, a place), 1 for what stands in the way.
#pragma once

#include <string>

namespace supervisor {

struct Refusal {
  int code;
  std::string line;
  bool usage = false;  // the usage follows: the command was written wrongly
};

}  // namespace supervisor
