// Bluetooth addresses: 48-bit values held in 64 bits, written as lowercase hexadecimal without
// leading zeros wherever the phone program keeps them as text.
#pragma once

#include <cstdint>

// "1a2b3c4d5e6f"; "0" for 0. out holds 17 bytes.
void FormatAddressText(uint64_t address, char (&out)[17]);
// The hexadecimal value of the text (an optional "0x" prefix, stopping at the first other
// character); 0 for NULL or text without digits.
uint64_t ParseAddressText(const char* text);

inline uint32_t AddressLow(uint64_t address) { return static_cast<uint32_t>(address); }
inline uint32_t AddressHigh(uint64_t address) { return static_cast<uint32_t>(address >> 32); }
