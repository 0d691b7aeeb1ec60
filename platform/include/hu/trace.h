// The programs' debug traces (win/debug.h): their log opened as a program starts, and caught in
// tests. Capture is process-wide; each entry is the text of one OutputDebugString call (or one
// formatted NKDbgPrintfW/RETAILMSG), exactly as given.
#pragma once

#include <string>
#include <vector>

namespace hu::trace {

// Opens the program's log (HU_LOG) with the mark of its start, as its first trace would: a program
// of the device calls it as it starts, so that its log is there, marked, before anything happens.
void StartLog();

// Starts keeping traces, dropping any kept before.
void StartCapture();
// The traces kept since StartCapture or the previous TakeCaptured; capture goes on.
std::vector<std::u16string> TakeCaptured();
void StopCapture();

}  // namespace hu::trace
