// Temporary: stands in for GDI's window device contexts until the drawing layer is merged.
#include "hu/window_surface.h"

namespace hu {

HDC OpenWindowDC(HWND hwnd, const RECT*) { return reinterpret_cast<HDC>(hwnd); }
void CloseWindowDC(HDC) {}

}  // namespace hu
