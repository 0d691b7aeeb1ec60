// The default handling every window procedure falls back to.
#include "user_state.h"
#include "win/gdi.h"

#include <algorithm>

using namespace hu::user;

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> g(State().lock);
      Window* w = FindLocked(hwnd);
      if (!w) return FALSE;
      auto text = reinterpret_cast<LPCWSTR>(lParam);
      // A null pointer clears the text.
      w->text = text ? text : u"";
      PublishLocked(*w);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto out = reinterpret_cast<LPWSTR>(lParam);
      // wParam counts the terminator, so zero must leave here before the subtraction below wraps
      // around. With "Hello" and wParam 4, three characters are copied, out[3] gets the terminator
      // and 3 is returned.
      if (!out || wParam == 0) return 0;
      std::lock_guard<std::mutex> g(State().lock);
      Window* w = FindLocked(hwnd);
      size_t n = w ? std::min(w->text.size(), static_cast<size_t>(wParam) - 1) : 0;
      if (w) std::copy_n(w->text.begin(), n, out);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> g(State().lock);
      Window* w = FindLocked(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_ERASEBKGND: {
      // The brush is copied out under the lock, and the drawing happens without it.
      HBRUSH background = nullptr;
      {
        std::lock_guard<std::mutex> g(State().lock);
        Window* w = FindLocked(hwnd);
        if (w && w->cls) background = w->cls->wc.hbrBackground;
      }
      RECT client;
      if (!background || !GetClientRect(hwnd, &client)) return 0;
      // The DC clips to what is being erased (the update region inside BeginPaint).
      return FillRect(reinterpret_cast<HDC>(wParam), &client, background) ? 1 : 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair validates the update region; without it WM_PAINT would keep coming back.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ACTIVATE:
      // Only a window gaining the activation takes the focus; on WA_INACTIVE it would pull it back
      // from its successor.
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
      return 0;
  }
  return 0;
}
