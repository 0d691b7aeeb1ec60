/*
 * Forwards to the C library; GMemCpy needs ranges that do not overlap, GMemMove does not, and
 * GMemCmp compares unsigned bytes.
 */
#include "Src/PAL/Win/include/GKal.h"

#include <cstring>

void* GMemSet(void* dst, int32_t byte, uint32_t n) { return std::memset(dst, byte, n); }
void* GMemCpy(void* dst, const void* src, uint32_t n) { return std::memcpy(dst, src, n); }
int32_t GMemCmp(const void* a, const void* b, uint32_t n) { return std::memcmp(a, b, n); }
void* GMemMove(void* dst, const void* src, uint32_t n) { return std::memmove(dst, src, n); }
