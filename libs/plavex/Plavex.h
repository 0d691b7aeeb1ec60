// The display-overlay library: one full-screen DirectDraw overlay that the shell draws its page
// animation into, flips, and shows over the windows or hides.
#pragma once

#include <windows.h>

#define PLAVEX_API extern "C" __attribute__((visibility("default")))

// Creates the DirectDraw objects for the window; a failure leaves none and traces why. Returns 0.
PLAVEX_API int InitDDraw(HWND hwnd);
// 0 with the overlay's device context in hdc; 1 without an overlay; else the DirectDraw error.
PLAVEX_API unsigned GetOverlayDC(HDC& hdc);
PLAVEX_API void ReleaseOverlayDC(HDC& hdc);
// Shows (show not 0) or hides the overlay; black is see-through, or magenta when magentaKey is not 0.
PLAVEX_API void UpdateOverlay(int show, int magentaKey);
// Puts what was drawn on the screen; 1 without an overlay, else the DirectDraw result.
PLAVEX_API unsigned FilpOverlayFrame(void);
