/*
 * Passes the Win32 debug output calls to the trace sink as UTF-16; OutputDebugString drops a null
 * text.
 */
#include "hu/text.h"
#include "trace_sink.h"
#include "win/debug.h"
#include "win/strings.h"

#include <cstdarg>

void OutputDebugStringW(LPCWSTR text) {
  if (text) hu::trace::Write(text);
}

void OutputDebugStringA(LPCSTR text) {
  // The sink takes only UTF-16.
  if (text) hu::trace::Write(hu::FromSystemCodePage(text));
}

void NKDbgPrintfW(LPCWSTR format, ...) {
  WCHAR line[1024];
  va_list args;
  va_start(args, format);
  wvsprintfW(line, format, args);
  va_end(args);
  hu::trace::Write(line);
}
