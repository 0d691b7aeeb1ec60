#pragma once

#include "user_state.h"

namespace hu::user {

// CreateWindowExW with a step that fills the new record (lock held) before its first message:
// dialogs set their dialog procedure and state there.
using PrepareWindow = void (*)(Window& w, const void* context);
HWND CreateWindowPrepared(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param, PrepareWindow prepare,
                          const void* context);

}  // namespace hu::user
