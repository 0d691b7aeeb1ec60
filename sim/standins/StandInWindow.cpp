/*
 * Registers a window class, shows one popup window and pumps its messages until it is destroyed.
 * The look handed to CreateStandInWindow is shared with the window procedure through a global
 * pointer, so it must outlive the window. Painting calls the look's own function first and draws
 * the title over the result.
 */
#include "StandInWindow.h"

namespace {

const StandInLook* g_pLook = nullptr;

void PaintCaption(HDC dc, RECT client, LPCWSTR title) {
  HFONT font = CreateFontW(48, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextW(dc, title, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The font must be out of the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
}

LRESULT CALLBACK StandInProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      g_pLook->paint(dc, client);
      PaintCaption(dc, client, g_pLook->title);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND:
      if (g_pLook->command) g_pLook->command(LOWORD(wParam));
      return 0;
    // WM_CLOSE falls through to the default procedure, which destroys the window; this then ends
    // the message loop.
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

HWND CreateStandInWindow(const StandInLook& look) {
  // Set before the window is made, since creation already sends messages to StandInProc.
  g_pLook = &look;
  WNDCLASSW wc{};
  wc.lpfnWndProc = StandInProc;
  wc.lpszClassName = look.className;
  if (!RegisterClassW(&wc)) return nullptr;
  return CreateWindowExW(0, look.className, look.title, WS_POPUP | WS_VISIBLE, 0, 0, 800, 480, nullptr, nullptr,
                         nullptr, nullptr);
}

int RunStandIn() {
  MSG msg;
  // GetMessageW gives 0 on WM_QUIT and -1 on an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
