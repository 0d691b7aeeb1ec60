#include "main_skin.h"

CMainSkin* g_pMainSkin = nullptr;
