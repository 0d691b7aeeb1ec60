/*
 * Holds the control verbs in one constant table and builds the one-line usage from it, so a new
 * row shows up in both the span and the usage text. The table only describes the verbs: nothing in
 * it carries one out.
 */
#include "ControlVerbs.h"

namespace btsim {

std::span<const ControlVerb> ControlVerbs() {
  // Static storage keeps the returned span valid after the call, so callers need not copy it.
  static constexpr ControlVerb kVerbs[] = {
      {"pair", "pairs with the unit (while the unit is discoverable)"},
      {"connect [hfp|hsp|a2dp|avrcp|dun]", "connects that profile; alone: hands-free (else headset) and music"},
      {"disconnect [PROFILE]", "drops that link; alone: every link"},
      {"linklost", "goes out of reach: every link drops with a link loss"},
      {"ring [NUMBER]", "gets a call from NUMBER; alone: from a caller who withholds the number"},
      {"callerid [NUMBER|UNKNOWN]", "names the ringing or waiting caller"},
      {"waiting NUMBER", "gets a second call during one"},
      {"remote-answer", "the far end answers the outgoing call, or the phone's user takes the incoming one"},
      {"remote-hangup", "the far end hangs up"},
      {"audio on|off", "moves the call audio to the car or back to the phone"},
      {"headset-key", "presses the headset's key"},
      {"stream play|pause", "plays or pauses the music"},
      {"download-break [AFTER]", "breaks off the phone-book download (now, or once AFTER records came)"},
      {"download-fail [AFTER]", "fails the phone-book download (now, or once AFTER records came)"},
      {"scenario FILE", "becomes the phone of another scenario file"},
      {"log [COUNT|all]", "shows the last lines of the stack's log (100)"},
      {"state", "shows the mode, the pairing, the links, the calls and the download"},
  };
  return kVerbs;
}

std::string ControlUsage() {
  std::string usage;
  // The separator goes before each usage but the first, so the line neither starts nor ends with
  // one.
  for (const ControlVerb& verb : ControlVerbs()) usage += (usage.empty() ? "" : " | ") + std::string(verb.usage);
  return usage;
}

}  // namespace btsim
