// The navigation-program browser's path: walking folders of the SD card from "\SDMMC", telling
// programs from folders, and what the path bar shows. Names come from the card, so every path
// is bounded: one that would not fit is refused and the path stays as it was.
#pragma once

#include <windows.h>

#define BROWSER_PATH_CHARS 260  // at most 259 characters and the terminator
#define BROWSER_PATH_TEXT_CHARS 20
#define BROWSER_UP_ENTRY u"[..]"

typedef WCHAR BrowserPath[BROWSER_PATH_CHARS];

// A program: a name whose last four characters are ".exe" or ".EXE" (no other spelling).
BOOL IsProgramName(const WCHAR* name);

// Goes to the parent: in the path without its last character the last '\' (else the last '/')
// ends the path. FALSE, the path unchanged, when that separator is the first character or there
// is none: "\SDMMC" has no parent here.
BOOL CutBrowserPath(WCHAR* path);

// Opens entry index of the list (0 is the up entry "[..]") from path. Up goes to the parent, and
// from a chosen program to the parent of its folder; any other entry is appended to the path, a
// chosen program's folder taking its place. FALSE, the path unchanged, when nothing changes: up
// at "\SDMMC", or a path that would be longer than 259 characters.
BOOL OpenBrowserEntry(BrowserPath& path, int index, const WCHAR* name);

// What the path bar shows: the whole path when shorter than 20 characters, else "..." and its
// last 16 characters.
void BrowserPathText(const WCHAR* path, WCHAR (&text)[BROWSER_PATH_TEXT_CHARS]);

// Makes path the navigation program's: g_szNaviPath and [navigation] softpath of config.ini.
// FALSE, nothing changed, when it does not fit g_szNaviPath in the 8-bit code page.
BOOL ChooseNaviProgram(const WCHAR* path);
