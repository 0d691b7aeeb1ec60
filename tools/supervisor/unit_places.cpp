/*
 * Works out where a run of the unit takes place and hands that on twice: as a UnitPlaces for the
 * supervisor, and as environment variables for the programs it starts. Each place comes from its
 * variable or, failing that, from a default under the run folder, which itself defaults to a
 * folder in the build. The device is then checked, and the environment is written only once
 * nothing can be refused any more, so a refusal leaves it as it was.
 */
#include "unit_places.h"

#include "terminal.h"

#include <cstdlib>
#include <string>

namespace supervisor {
namespace {

namespace fs = std::filesystem;

// A setting of the environment; unset and empty alike give the default.
std::string Setting(const char* name, const std::string& otherwise = {}) {
  const char* value = std::getenv(name);
  return value && *value ? value : otherwise;
}

// The build this program lies in: its programs beside it, in BUILD/bin.
fs::path OwnBuild() {
  // A program at /b/bin/x gives /b: the first parent drops the name, the second drops bin.
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path();
}

// Symbolic links are resolved, and the paths need not exist yet, as with a device still to be
// copied. A path that cannot be resolved counts as different.
bool SamePlace(const fs::path& a, const fs::path& b) {
  std::error_code errorA, errorB;
  const fs::path realA = fs::weakly_canonical(a, errorA), realB = fs::weakly_canonical(b, errorB);
  return !errorA && !errorB && realA == realB;
}

}  // namespace

std::variant<UnitPlaces, Refusal> FindPlaces(const std::string& build, bool fresh) {
  UnitPlaces places;
  places.build = build.empty() ? OwnBuild() : Whole(build);
  if (!fs::exists(places.Bin() / "Orvane"))
    return Refusal{
        2, Shown(places.build) + " is not a build of the unit: it holds no bin/Orvane (make unit builds one)", true};
  // The run folder comes first because the defaults below build on it: with HU_RUN=/r and HU_LOG
  // unset, the log is /r/log.
  places.run = Whole(Setting("HU_RUN", (places.build / "run").string()));
  places.desktop = Whole(Setting("HU_DESKTOP", (places.run / "desktop").string()));
  places.log = Whole(Setting("HU_LOG", (places.run / "log").string()));
  if (const std::string mcuLog = Setting("HU_MCU_LOG"); !mcuLog.empty()) places.mcuLog = Whole(mcuLog);
  if (const std::string root = Setting("HU_ROOT"); !root.empty()) {
    if (fresh) return Refusal{2, "--fresh renews the unit's own copy of the image; HU_ROOT names another device"};
    places.root = Whole(root);
    // RunUnit then leaves out PutOwnDevice, so a device given is not replaced.
    places.ownDevice = false;
    std::error_code error;
    const fs::path program = places.root / "ResidentFlash2/app/Orvane.exe";
    if (!fs::is_directory(places.root, error))
      return Refusal{2, "HU_ROOT=" + places.root.string() + " names no device: there is no such folder"};
    // The link itself is looked at, not its target, so a dangling link still counts as the
    // program.
    if (!fs::exists(fs::symlink_status(program, error)))
      return Refusal{2, "HU_ROOT=" + places.root.string() +
                            " names no device: it holds no ResidentFlash2/app/Orvane.exe (an image is built into " +
                            Shown(places.Image()) + ")"};
    // Every test copies the image, and the unit's state would go into it, its lock beside it.
    if (SamePlace(places.root, places.Image()))
      return Refusal{2, "HU_ROOT=" + places.root.string() +
                            " is the image as built, which stays as built; the unit runs on a copy of it (make run "
                            "makes its own)"};
  } else {
    places.root = places.run / "device";
    // With the build in /b, HU_RUN=/b would make the device /b/device, which is the image.
    if (SamePlace(places.root, places.Image()))
      return Refusal{2, "HU_RUN=" + places.run.string() + " puts the unit's own device on the image as built (" +
                            Shown(places.Image()) + "); HU_RUN names another folder"};
  }
  setenv("HU_ROOT", places.root.c_str(), 1);
  setenv("HU_DESKTOP", places.desktop.c_str(), 1);
  setenv("HU_LOG", places.log.c_str(), 1);
  if (!places.mcuLog.empty()) setenv("HU_MCU_LOG", places.mcuLog.c_str(), 1);
  // Not kept in UnitPlaces: RunUnit reads it back from the environment.
  if (const std::string config = Setting("BTSIM_CONFIG"); !config.empty())
    setenv("BTSIM_CONFIG", Whole(config).c_str(), 1);
  return places;
}

}  // namespace supervisor
