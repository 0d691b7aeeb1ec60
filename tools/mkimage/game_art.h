// The tile game's pictures: its bitmap resources by number, as files of the program's resource
// folder (the device compiles them into the program).
#pragma once

#include <string>

// Writes the tile strip, the background and the buttons into the game's resource folder of the
// device image (a device path); false when a file cannot be written.
bool WriteGameArt(const std::string& resFolder);
