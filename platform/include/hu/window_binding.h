// How the MFC layer ties its window objects to windows: a hook on the creating thread that runs
// before the new window's first message (so the object can subclass it), and a slot per window.
#pragma once

#include "win/types.h"

#include <memory>

namespace hu {

using CreationHook = void (*)(HWND hwnd);
// One hook for the process; it decides itself (per thread) whether the window is one of its own.
void SetCreationHook(CreationHook hook);

// The framework object attached to the window, or null.
void* WindowBinding(HWND hwnd);
void SetWindowBinding(HWND hwnd, void* object);
// A framework object that the window keeps alive until it is destroyed (a temporary wrapper).
void* TemporaryBinding(HWND hwnd);
void SetTemporaryBinding(HWND hwnd, std::shared_ptr<void> object);

}  // namespace hu
