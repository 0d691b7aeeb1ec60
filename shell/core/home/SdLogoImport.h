// The user's boot logo taken from a card: \SDMMC\logo.bmp decoded, laid over the background on
// the device, and its number recorded as the logo in use.
#pragma once

#include <windows.h>

// TRUE when the card's picture reached the device and was recorded; FALSE, with the device, the
// logo number and config.ini unchanged, when the card holds no such picture or the device
// refused it.
BOOL ImportLogoFromSd();
