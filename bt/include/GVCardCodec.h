// Text codecs of the vCard reader and writer. Inputs are byte ranges of outside text and are
// never read beyond their end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Quoted-printable to bytes (soft line breaks joined, hard line breaks and controls dropped).
// Appends to `out`; 1.
int DecodeQuotedPrintable(std::string_view text, std::string& out);

// Base64 to bytes; characters outside the alphabet are skipped. Appends to `out`; 1.
int DecodeBase64(std::string_view text, std::string& out);

// Groups of four hex digits to 16-bit units in `pOut` of `units` (terminator included), always
// terminated when it gives 1. 0 when the output is NULL or too small, or the text is NULL.
int DecodeUcs2Hex(std::string_view text, char16_t* pOut, uint32_t units);

// Each unit as four upper-case hex digits, appended to `out`.
void EncodeUcs2Hex(std::u16string_view wide, std::string& out);

// UTF-8 bytes to 16-bit text, through the layer's converter.
std::u16string Utf8ToWide(std::string_view bytes);

// Between 16-bit text and the system's ANSI code page.
std::u16string AnsiToWide(std::string_view bytes);
std::string WideToAnsi(std::u16string_view wide);

// A raw value of a property decoded by its ENCODING and CHARSET (GVCardParam's numbers).
std::u16string DecodeVCardValue(std::string_view raw, uint32_t u4Encoding, uint32_t u4Charset);
