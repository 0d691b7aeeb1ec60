/*
 * Finds the settings file, parses it and fills in what the file leaves out. LoadSettings picks the
 * path and reads the text, and ParseSettings goes through it line by line and stops at the first
 * error with file and line number. Environment variables are consulted after the file, for the
 * scenario and for a missing log path. A result holds either complete settings or an error text.
 */
#include "Settings.h"

#include "sim/bt/common/AddressText.h"
#include "sim/bt/common/TextWords.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace btsim {

namespace {

// An unset variable and an empty one look the same to callers.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Under the run folder: the programs' log folder when there is one, else beside the desktop.
std::string DefaultLogPath() {
  // HU_LOG wins over HU_DESKTOP. With only HU_DESKTOP=/run/a/desktop the log is /run/a/btsim.log;
  // with neither the path stays empty.
  if (std::string logs = Environment("HU_LOG"); !logs.empty()) return (fs::path(logs) / "btsim.log").string();
  if (std::string desktop = Environment("HU_DESKTOP"); !desktop.empty())
    return (fs::path(desktop).parent_path() / "btsim.log").string();
  return {};
}

// The settings that come with the library: data/btsim/btsim.ini beside the folder that holds it,
// build/data/btsim/ for build/lib/libblueman.so, the installed tree's data/btsim/ for its lib/.
std::string ShippedSettings() {
  Dl_info self{};
  // dladdr maps the address of this very function to the file it was loaded from.
  if (!dladdr(reinterpret_cast<const void*>(&ShippedSettings), &self) || !self.dli_fname) return "data/btsim/btsim.ini";
  std::error_code error;
  // Symbolic links are resolved first, so the data folder is sought beside the real library. If
  // that fails, the path as loaded is used.
  fs::path library = fs::canonical(self.dli_fname, error);
  if (error) library = self.dli_fname;
  return (library.parent_path().parent_path() / "data" / "btsim" / "btsim.ini").string();
}

bool ValidPin(std::string_view pin) {
  if (pin.empty() || pin.size() > 16) return false;
  for (char c : pin)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string ResolveScenario(const std::string& name, const std::string& settingsFile) {
  // A relative name is first tried against the working directory, so a file there hides one of the
  // same name beside the settings.
  if (fs::path(name).is_absolute() || fs::exists(name)) return name;
  return (fs::path(settingsFile).parent_path() / name).string();
}

SettingsResult ParseSettings(std::string_view text, const std::string& file) {
  Settings settings;
  settings.file = file;
  std::string scenario;
  // Tells a missing address key from one whose value is zero.
  bool haveAddress = false;
  int number = 0;
  std::istringstream lines{std::string(text)};
  for (std::string raw; std::getline(lines, raw);) {
    ++number;
    const std::string_view line = Trim(raw);
    // Comment marks count only at the start of a line: "name = Car ; red" sets the name to "Car ;
    // red".
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') continue;
    // Splits at the first equals sign, so a value may contain more of them. A key given twice
    // keeps its last value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {std::nullopt, file + ":" + At(number, "expected key=value")};
    const std::string key(Trim(line.substr(0, equals)));
    const std::string value(Trim(line.substr(equals + 1)));
    if (key == "pin") {
      if (!ValidPin(value)) return {std::nullopt, file + ":" + At(number, "the PIN must be 1 to 16 digits")};
      settings.pin = value;
    } else if (key == "address") {
      auto address = ParseAddress(value);
      if (!address) return {std::nullopt, file + ":" + At(number, "bad address '" + value + "'")};
      settings.address = *address;
      haveAddress = true;
    } else if (key == "name") {
      settings.name = value;
    } else if (key == "scenario") {
      scenario = value;
    } else if (key == "log") {
      settings.logPath = value;
    } else {
      return {std::nullopt,
              file + ":" + At(number, "unknown key '" + key + "' (keys: pin, address, name, scenario, log)")};
    }
  }
  if (settings.pin.empty() || !haveAddress || settings.name.empty())
    return {std::nullopt, file + ": pin, address and name must all be set"};
  // Applied before the check for an empty scenario, so the variable can supply one the file does
  // not name. Its value is resolved like the file's.
  if (std::string override = Environment("BTSIM_SCENARIO"); !override.empty()) scenario = override;
  if (scenario.empty()) return {std::nullopt, file + ": no scenario (key scenario, or BTSIM_SCENARIO)"};
  settings.scenarioPath = ResolveScenario(scenario, file);
  if (settings.logPath.empty()) settings.logPath = DefaultLogPath();
  return {std::move(settings), {}};
}

SettingsResult LoadSettings() {
  std::string file = Environment("BTSIM_CONFIG");
  if (file.empty()) file = ShippedSettings();
  const TextFile text = ReadText(file);
  return text.text ? ParseSettings(*text.text, file) : SettingsResult{std::nullopt, file + ": " + text.error};
}

}  // namespace btsim
