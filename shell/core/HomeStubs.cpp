// Scaffolding while the main window is built: each area removes the stubs it implements.
#include "HomeDlg.h"
