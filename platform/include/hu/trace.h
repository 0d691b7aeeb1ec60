// Catching the programs' debug traces in tests. Capture is process-wide; each entry is the text of
// one OutputDebugString call (or one formatted NKDbgPrintfW/RETAILMSG), exactly as given.
#pragma once

#include <string>
#include <vector>

namespace hu::trace {

// Starts keeping traces, dropping any kept before.
void StartCapture();
// The traces kept since StartCapture or the previous TakeCaptured; capture goes on.
std::vector<std::u16string> TakeCaptured();
void StopCapture();

}  // namespace hu::trace
