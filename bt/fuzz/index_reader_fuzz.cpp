// Fuzz entry of the .vct index reader: the first byte picks the list, the rest is the file.
#include "bt/include/GVCardIndex.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
  if (size == 0) return 0;
  GVCardIndex index;
  index.Reset(static_cast<E_PB_TYPE>(E_PB_RECEIVED + pData[0] % 4));
  std::unique_ptr<uint8_t[]> file(new uint8_t[size - 1 ? size - 1 : 1]);
  std::copy(pData + 1, pData + size, file.get());
  index.Parse(file.get(), static_cast<uint32_t>(size - 1));
  uint64_t u8Sum = 0;
  for (const GVCardIndexEntry& entry : index.GetEntries()) u8Sum += entry.u4Offset + entry.u4Length;
  return u8Sum == 0xFFFFFFFFFFFFFFFF;  // keeps the walk
}
