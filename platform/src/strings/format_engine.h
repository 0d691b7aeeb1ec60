// The formatter behind wsprintfW, swprintf, _snwprintf, their va_list forms and NKDbgPrintfW;
// each entry point only decides its limit and how it terminates.
#pragma once

#include "win/types.h"

#include <cstdarg>
#include <cstddef>

namespace hu::strings {

// Formats into out[0..room) without a terminator (out may be NULL when room is 0).
// Returns the length of the whole text, also when only part of it fitted.
size_t FormatWide(WCHAR* out, size_t room, const WCHAR* format, va_list args);

}  // namespace hu::strings
