// The verbs of `btsim ctl`, each with its arguments and what it makes the phone do: the tool's
// help lists them, and the stack names them when it is sent a verb it does not know.
#pragma once

#include <span>
#include <string>

namespace btsim {

struct ControlVerb {
  const char* usage;  // "ring [NUMBER]"
  const char* what;   // for a person
};

std::span<const ControlVerb> ControlVerbs();

// Every verb's usage on one line: "pair | connect [hfp|hsp|a2dp|avrcp|dun] | ... | state".
std::string ControlUsage();

}  // namespace btsim
