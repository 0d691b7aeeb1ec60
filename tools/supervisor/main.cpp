// run-headunit: the head unit's supervisor (README.md beside this file). `scripts/run-headunit`
// runs it from a build tree; the build's programs lie beside it.
#include "terminal.h"
#include "unit_lock.h"
#include "unit_places.h"
#include "unit_run.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <variant>

namespace {

constexpr const char* kUsage =
    "usage: run-headunit [--fresh] [BUILD]   runs the head unit of a build tree (by default the one it lies in)\n"
    "  --fresh   starts the unit afresh from the image as built (its own copy, kept across runs, goes)\n"
    "  the environment names its places: HU_RUN, HU_ROOT, HU_DESKTOP, HU_LOG, HU_MCU_LOG, HU_DISPLAY (docs/unit.md)\n";

struct Arguments {
  bool fresh = false;
  bool help = false;
  std::string build;
  std::string wrong;  // the argument that is not one
};

Arguments Read(int argc, char** argv) {
  Arguments read;
  for (int i = 1; i < argc && read.wrong.empty(); ++i) {
    const std::string arg = argv[i];
    if (arg == "--fresh")
      read.fresh = true;
    else if (arg == "--help" || arg == "-h")
      read.help = true;
    else if (arg.empty() || arg[0] == '-' || !read.build.empty())
      read.wrong = arg;
    else
      read.build = arg;
  }
  return read;
}

int Refuse(const supervisor::Refusal& refusal) {
  supervisor::Say(refusal.line);
  if (refusal.usage) std::fputs(kUsage, stderr);
  return refusal.code;
}

}  // namespace

int main(int argc, char** argv) {
  // Descriptors 0 to 2 stay what they are for: a pipe made now never takes their place.
  for (int fd = open("/dev/null", O_RDWR); fd >= 0; fd = open("/dev/null", O_RDWR)) {
    if (fd > STDERR_FILENO) {
      close(fd);
      break;
    }
  }
  const Arguments arguments = Read(argc, argv);
  if (arguments.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!arguments.wrong.empty()) return Refuse({2, "unknown argument: " + arguments.wrong, true});
  const auto places = supervisor::FindPlaces(arguments.build, arguments.fresh);
  if (const auto* refusal = std::get_if<supervisor::Refusal>(&places)) return Refuse(*refusal);
  const supervisor::UnitPlaces& unit = std::get<supervisor::UnitPlaces>(places);
  supervisor::UnitLock lock;
  if (const auto refusal = lock.Take(unit.root, unit.build)) return Refuse(*refusal);
  return supervisor::RunUnit(unit, arguments.fresh);
}
