// The files the programs read and write as data (settings, skins, bitmaps, texts, the registry)
// are regular files. Whatever else stands at such a path, a FIFO, a device, a socket or a
// folder, is refused at open, without blocking on it and without reading from it: a FIFO would
// hold the reader until someone writes, and a device such as /dev/zero never ends. Drivers the
// programs open as devices (the serial ports, DSK9:) are opened by their own code.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

namespace hu {

// open(2) of a regular file: -1 with errno EISDIR for a folder and ENXIO for anything else that
// is not a regular file, as for any failed open. O_NOCTTY and O_CLOEXEC are always added.
int OpenRegularFile(const std::string& hostPath, int flags, mode_t mode = 0666);

// fopen(3) of a regular file; the same refusals.
FILE* OpenRegularStream(const std::string& hostPath, const char* mode);

}  // namespace hu
