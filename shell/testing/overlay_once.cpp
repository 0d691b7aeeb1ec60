// The shell sets the overlay up once in its life; a test program opens a main window per test,
// so only the first one reaches the overlay library, which keeps what it made for good.
#include <dlfcn.h>

#include <windows.h>

extern "C" int InitDDraw(HWND hwnd) {
  static const int result = [hwnd] {
    const auto library = reinterpret_cast<int (*)(HWND)>(dlsym(RTLD_NEXT, "InitDDraw"));
    return library ? library(hwnd) : 0;
  }();
  return result;
}
