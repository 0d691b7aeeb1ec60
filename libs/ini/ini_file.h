// The INI library of both programs: string and integer keys of 8-bit INI files (config.ini,
// BlueTooth.ini, HU_BlueDevice.ini), named by device paths.
//
// Every call reads the whole file as it is on disk; a write rewrites the whole file. Sections
// are "[name]" lines, entries "key=value" lines; names compare byte for byte, a key matches only
// when '=' follows it directly, the first of two equal keys wins, values are taken untrimmed up
// to the line's end (a CR is not part of the value).
//
// Rewrites are safe to run from several threads and programs at once: each holds a lock from
// its read to its write, and the new file replaces the old one whole, so readers see one or the
// other and writers of different keys keep each other's changes.
#pragma once

#include <windows.h>

// Searches text for key in section. The six indexes are set to -1 first; then, in order: the
// section name (after '['), the section body, the key, its last character, the value, and the
// end of the value's line. When the key is missing, the name and body indexes belong to the
// last section of that name (the place where a write inserts the key), or stay -1.
BOOL FindIniEntry(const char* section, const char* key, const char* text, int* nameStart, int* bodyStart, int* keyStart,
                  int* keyEnd, int* valueStart, int* lineEnd);

// Copies the value into dst (at most size - 1 bytes and a NUL) and returns TRUE; when the file or
// key is missing, copies def (when not NULL) the same way and returns FALSE.
BOOL ReadIniString(const char* section, const char* key, char* dst, int size, const char* def, const char* path);
// The value as a decimal number (0 when it is not one), or def when the key is missing.
int ReadIniInt(const char* section, const char* key, int def, const char* path);

// Sets the key, adding it at the top of its section or a new section at the end; a missing
// file is created. TRUE when the new text was written.
BOOL WriteIniString(const char* section, const char* key, const char* value, const char* path);
// WriteIniString and a trace of its result (the phone program traces only integer saves).
void SaveIniString(const char* section, const char* key, const char* value, const char* path);
// Whether SaveIniString traces, as the program's form says (skin_host installs it); TRUE until set.
void SetIniStringSaveTrace(BOOL bTrace);
void SaveIniInt(const char* section, const char* key, int value, const char* path);
