// The device's language library (language.dll): user-interface texts by section and key, in the
// language that config.ini names ([language] lan: 0 English, anything else Chinese; Chinese when
// missing), read from \ResidentFlash2\app\language\english.ini or chinese.ini.
#pragma once

#include <windows.h>

// A new wide string with the text, or NULL when the section has no such key (or there is no
// text file). The caller frees it with delete[].
WCHAR* GetLanCharacter(const char* section, const char* key);
