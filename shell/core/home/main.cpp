// The shell program's entry: the application object, then the framework's start.
#include "OrvaneApp.h"

COrvaneApp theApp;

int main() { return AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW); }
