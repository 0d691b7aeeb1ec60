// The control verbs that act on the simulated phone (README.md lists them): one line of words
// in, "ok ..." or "error: ..." out. A verb that fails changes nothing.
#pragma once

#include "PhoneSim.h"

#include <string>
#include <vector>

namespace btsim {

std::string PhoneControl(PhoneSim& phone, const std::vector<std::string>& words);

}  // namespace btsim
