// Fuzz entry of the vCard reader: any bytes as the text of a .vcf range, into a contacts list.
#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
  // A block of exactly the input's size, so that any read past it is caught.
  std::unique_ptr<char[]> text(new char[size ? size : 1]);
  std::copy(pData, pData + size, text.get());
  GPBMgrContact mgr;
  GVCardParser parser;
  parser.Parse(text.get(), static_cast<uint32_t>(size), &mgr);
  for (int32_t i = 0; i < static_cast<int32_t>(mgr.GetCount()); ++i) {
    GPBRecord* pRecord = mgr.GetAt(i);
    mgr.FindByNumber(pRecord->GetDisplayKey());
  }
  return 0;
}
