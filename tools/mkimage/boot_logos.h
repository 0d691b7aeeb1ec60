// The boot-logo store's files: logobg.bin (800 x 480 background), default.bin (the default
// boot picture in the same form) and the logos of the boot-logo screen's three groups of six
// slots, numbered group * 17 + slot + 1 ("%04d.bin", 400 x 250).
#pragma once

#include "canvas.h"

#include <string>

bool WriteBootLogos(const std::string& hostFolder);
// Logo `number` as its file holds it, on a 400 x 250 canvas (the boot-logo screen shows it small).
void PaintBootLogo(Canvas& c, int number);

// "Logo 7" in the unit's language.
std::u16string BootLogoName(int number);
