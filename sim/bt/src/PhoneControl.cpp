/*
 * Turns one line of control words into a call on PhoneSim and the call's result into reply text.
 * PhoneControl looks the first word up in the table of Verbs(), checks the number of words left
 * against the entry's bounds and runs the entry's function. That function returns an empty string
 * for success or the reason for failure, which becomes "ok" or "error: ...". The helpers above the
 * table turn words into switches, counts and profile bits before the phone is touched.
 */
#include "PhoneControl.h"

#include "sim/bt/common/ControlVerbs.h"
#include "sim/bt/common/TextWords.h"

#include <functional>
#include <map>
#include <optional>

namespace btsim {

namespace {

std::optional<uint32_t> ProfileWord(const std::string& word) {
  static const std::map<std::string, uint32_t> kWords = {
      {"hfp", kHfp}, {"hsp", kHsp}, {"a2dp", kA2dp}, {"avrcp", kAvrcp}, {"dun", kDun}};
  auto found = kWords.find(word);
  return found == kWords.end() ? std::nullopt : std::optional<uint32_t>(found->second);
}

struct Verb {
  size_t minArgs, maxArgs;
  const char* usage;
  std::function<std::string(PhoneSim&, const std::vector<std::string>&)> run;
};

// Stands in for an optional argument left out: `callerid` alone passes an empty string, which
// CallerId takes as the ringing call's own number.
std::string Arg(const std::vector<std::string>& args, size_t index) { return index < args.size() ? args[index] : ""; }

// Reads args[0] unchecked, so a verb that uses it needs minArgs of at least 1.
std::string OnOff(const std::vector<std::string>& args, const char* on, const char* off,
                  const std::function<std::string(bool)>& run) {
  if (args[0] == on) return run(true);
  if (args[0] == off) return run(false);
  return std::string("takes ") + on + " or " + off;
}

// Without a count the running download ends now, and it is an error when none runs. With a count
// the break is armed through InterruptAfter, whether or not a download runs yet.
std::string Interrupt(PhoneSim& phone, const std::vector<std::string>& args, uint32_t code) {
  PhoneBookServer& book = phone.PhoneBook();
  if (args.empty()) {
    if (!book.Running()) return "no download runs (give AFTER to end the next one)";
    book.Interrupt(code);
    return {};
  }
  auto after = ParseCount(args[0]);
  if (!after) return "bad count '" + args[0] + "'";
  book.InterruptAfter(code, *after);
  return {};
}

// No word gives 0, which Connect and Disconnect each read in their own way; an unknown word never
// reaches run.
std::string ProfileVerb(const std::vector<std::string>& args, const std::function<std::string(uint32_t)>& run) {
  if (args.empty()) return run(0);
  auto profile = ProfileWord(args[0]);
  if (!profile) return "unknown profile '" + args[0] + "' (hfp hsp a2dp avrcp dun)";
  return run(*profile);
}

const std::map<std::string, Verb>& Verbs() {
  static const std::map<std::string, Verb> kVerbs = {
      {"pair", {0, 0, "pair", [](PhoneSim& p, auto&) { return p.Pair(); }}},
      {"connect",
       {0, 1, "connect [hfp|hsp|a2dp|avrcp|dun]",
        [](PhoneSim& p, auto& a) { return ProfileVerb(a, [&](uint32_t f) { return p.Connect(f); }); }}},
      {"disconnect",
       {0, 1, "disconnect [hfp|hsp|a2dp|avrcp|dun]",
        [](PhoneSim& p, auto& a) {
          // A disconnection by verb reports BT_STATUS_OK; linklost takes the links down with
          // BT_STATUS_LINK_LOSS instead.
          return ProfileVerb(a, [&](uint32_t f) { return p.Disconnect(f, BT_STATUS_OK); });
        }}},
      {"linklost", {0, 0, "linklost", [](PhoneSim& p, auto&) { return p.LinkLost(); }}},
      {"ring", {0, 1, "ring [NUMBER]", [](PhoneSim& p, auto& a) { return p.Ring(Arg(a, 0)); }}},
      {"callerid", {0, 1, "callerid [NUMBER|UNKNOWN]", [](PhoneSim& p, auto& a) { return p.CallerId(Arg(a, 0)); }}},
      {"waiting", {1, 1, "waiting NUMBER", [](PhoneSim& p, auto& a) { return p.Waiting(a[0]); }}},
      {"remote-answer", {0, 0, "remote-answer", [](PhoneSim& p, auto&) { return p.RemoteAnswer(); }}},
      {"remote-hangup", {0, 0, "remote-hangup", [](PhoneSim& p, auto&) { return p.RemoteHangup(); }}},
      {"audio",
       {1, 1, "audio on|off",
        [](PhoneSim& p, auto& a) { return OnOff(a, "on", "off", [&](bool on) { return p.PhoneAudio(on); }); }}},
      {"headset-key", {0, 0, "headset-key", [](PhoneSim& p, auto&) { return p.HeadsetKey(); }}},
      {"stream",
       {1, 1, "stream play|pause",
        [](PhoneSim& p, auto& a) { return OnOff(a, "play", "pause", [&](bool on) { return p.Stream(on); }); }}},
      {"download-break",
       {0, 1, "download-break [AFTER]", [](PhoneSim& p, auto& a) { return Interrupt(p, a, BT_IND_PBMGR_BREAK); }}},
      {"download-fail",
       {0, 1, "download-fail [AFTER]", [](PhoneSim& p, auto& a) { return Interrupt(p, a, BT_IND_PBMGR_FAILED); }}},
  };
  return kVerbs;
}

}  // namespace

std::string PhoneControl(PhoneSim& phone, const std::vector<std::string>& words) {
  if (words.empty()) return "error: no verb; verbs: " + ControlUsage();
  // Kept out of the table because its text is the answer, while text returned by a table function
  // means failure.
  if (words[0] == "state") return words.size() == 1 ? "ok\n" + phone.State() : "error: usage: state";
  auto verb = Verbs().find(words[0]);
  if (verb == Verbs().end()) return "error: unknown verb '" + words[0] + "'; verbs: " + ControlUsage();
  const std::vector<std::string> args(words.begin() + 1, words.end());
  // This check is what lets the table's functions use a[0] without looking at the size when
  // minArgs is 1.
  if (args.size() < verb->second.minArgs || args.size() > verb->second.maxArgs)
    return std::string("error: usage: ") + verb->second.usage;
  const std::string error = verb->second.run(phone, args);
  return error.empty() ? "ok" : "error: " + error;
}

}  // namespace btsim
