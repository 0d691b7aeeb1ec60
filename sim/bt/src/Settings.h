// The stand-in's own settings: the PIN that the phone's user types when pairing, the unit's
// Bluetooth address and name, the scenario, and where the log goes.
//
// They come from an INI file: $BTSIM_CONFIG, else the one that comes with the library,
// data/btsim/btsim.ini beside its folder (build/data/btsim/, copied from the tree's data/btsim/).
// $BTSIM_SCENARIO names another scenario than the file's. README.md lists the keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace btsim {

struct Settings {
  std::string file;
  std::string pin;
  uint64_t address = 0;
  std::string name;          // UTF-8
  std::string scenarioPath;  // resolved against the settings file's folder
  std::string logPath;       // empty: no log file
};

struct SettingsResult {
  std::optional<Settings> settings;
  std::string error;
};

// The settings file's text; environment gives HU_LOG, HU_DESKTOP and BTSIM_SCENARIO.
SettingsResult ParseSettings(std::string_view text, const std::string& file);
SettingsResult LoadSettings();

// A scenario named by a control command or the settings: as given when it exists, else in the
// settings file's folder.
std::string ResolveScenario(const std::string& name, const std::string& settingsFile);

}  // namespace btsim
