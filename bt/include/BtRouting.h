// Which application object handles a message of the Bluetooth layer: the main window hands each
// one here first (the hands-free link's two indications after its own step).
#pragma once

#include "win/types.h"

// Hands the message to the call or the phone application; false when neither takes it (then a
// heap block it might carry is not the layer's either).
bool RouteBtMessage(UINT message, WPARAM wParam, LPARAM lParam);
