// Posted MCU notifications whose wParam points at the frame's data.
//
// Each posted notification gets its own copy of the data, so a receiver reads its frame however
// many frames follow. The copy is freed by a release message posted behind the broadcast to a
// hidden window of the UI thread: the thread handles its messages in order, so by then every one
// of its windows has handled the notification. (Only the shell's windows read the pointer, and
// they all live on the UI thread; other programs never receive it.)
#pragma once

#include <windows.h>

// Creates the release window on the calling thread, the thread of the windows that read the data.
void AttachMcuPostedData();
// Destroys it; copies still outstanding are freed.
void DetachMcuPostedData();
// Posts msg to every top-level window with wParam a copy of the frame's data (MCU_FRAME_MAX_DATA bytes).
void PostMcuData(UINT msg, const BYTE* data);
