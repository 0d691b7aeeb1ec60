// The phone program's entry: the application object, then the framework's start.
#include "KestromApp.h"

CKestromApp theApp;

int main() { return AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW); }
