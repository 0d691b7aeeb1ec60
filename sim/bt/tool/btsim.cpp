// btsim: the Bluetooth stack stand-in's tool.
//
//   btsim ctl VERB [ARGS...]   drive the simulated phone of the running stack (its socket lies in
//                              the desktop folder, $HU_DESKTOP, build/run/desktop by default);
//                              `btsim ctl help` lists the verbs, with or without a phone
//   btsim check FILE...        read scenario files and say what they hold or where they are wrong
//
// Exit status: 0 done, 1 refused or wrong, 2 no stack answers.
#include "sim/bt/common/AddressText.h"
#include "sim/bt/common/ControlSocket.h"
#include "sim/bt/common/ControlVerbs.h"
#include "sim/bt/common/Scenario.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// The verbs, each with what it makes the phone do: on standard output for `btsim ctl help`, else
// after the usage on standard error.
int Help(std::FILE* out) {
  std::fprintf(out,
               "usage: btsim ctl VERB [ARGS...]   drive the phone of the running stack\n"
               "       btsim check SCENARIO...    say what scenario files hold or where they are wrong\n"
               "verbs:\n");
  for (const btsim::ControlVerb& verb : btsim::ControlVerbs()) std::fprintf(out, "  %-34s %s\n", verb.usage, verb.what);
  return out == stdout ? 0 : 2;
}

int Usage() { return Help(stderr); }

// As `make run` places the desktop: <build>/bin/btsim -> <build>/run/desktop.
void UseDefaultDesktop() {
  if (std::getenv("HU_DESKTOP")) return;
  std::error_code error;
  const fs::path exe = fs::canonical("/proc/self/exe", error);
  if (!error) setenv("HU_DESKTOP", (exe.parent_path().parent_path() / "run" / "desktop").c_str(), 1);
}

int RunControl(int argc, char** argv) {
  if (argc < 3) return Usage();
  // Help needs no phone.
  if (argc == 3 && std::string(argv[2]) == "help") return Help(stdout);
  std::string line;
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    // The stack runs elsewhere: a scenario named here is this folder's, and travels as a whole path.
    if (i == 3 && line == "scenario") {
      std::error_code error;
      const fs::path whole = fs::absolute(word, error);
      if (!error) word = whole.string();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  UseDefaultDesktop();
  const std::string path = btsim::ControlSocket::PathFromEnvironment();
  const std::optional<std::string> reply = btsim::ControlSocket::Ask(path, line);
  if (!reply) {
    if (const std::string why = btsim::ControlSocket::Refusal(path); !why.empty())
      std::fprintf(stderr, "btsim ctl: the stack is not running: it refused to start: %s\n", why.c_str());
    else
      std::fprintf(stderr, "btsim ctl: no stack answers at %s (is the phone program running?)\n", path.c_str());
    return 2;
  }
  std::cout << *reply;
  return reply->rfind("ok", 0) == 0 ? 0 : 1;
}

int RunCheck(int argc, char** argv) {
  if (argc < 3) return Usage();
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const btsim::ScenarioResult result = btsim::LoadScenario(argv[i]);
    if (!result.scenario) {
      std::cerr << result.error << "\n";
      status = 1;
      continue;
    }
    const btsim::Scenario& phone = *result.scenario;
    std::cout << phone.file << ": \"" << phone.name << "\" " << btsim::FormatAddress(phone.address) << ", "
              << phone.contacts.size() << " contacts, " << phone.received.size() << " received, " << phone.missed.size()
              << " missed, " << phone.dialed.size() << " dialed, " << phone.history.size()
              << " in the combined history\n";
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "ctl") return RunControl(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "check") return RunCheck(argc, argv);
  return Usage();
}
