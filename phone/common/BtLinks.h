// What the phone's windows read of the Bluetooth links and how they drop them. Each drop asks the
// stack to end one link and clears the core's flag for it at once: the windows act on the flag
// before the stack's indication comes.
#pragma once

#include "bt/include/BtSettings.h"  // AutoConnectAddress: the phone the remote-control link uses
#include "win/types.h"

#include <cstdint>

// The hands-free profile is connected (and the core object exists).
BOOL HfpConnected();
// A call is going out, ringing with its number known, or active.
BOOL CallInProgress();

void DropHandsFreeLink();
void DropDunLink();
void DropHeadsetLink();
// The music: no reconnection of it, the headset gateway and the stream dropped.
void DropMusicLinks();
void DropRemoteControlLink();
// Asks the kept phone to pause its music, which then counts as not playing.
void PauseMusic();
