#include "bt/include/GVCardIndex.h"

#include "Src/PAL/Win/include/GKal.h"
#include "bt/include/PBLocalFiles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

void PutU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool IsZero(const uint8_t* p, uint32_t u4Size) {
  for (uint32_t i = 0; i < u4Size; ++i)
    if (p[i]) return false;
  return true;
}

}  // namespace

const char* VCardIndexTag(E_PB_TYPE eType) {
  // Each tag is padded with zero bytes to the 12 bytes of the file.
  static constexpr char kTags[][VCT_TAG_LEN] = {"HUIncoming", "HUOutgoing", "HUMissed", "HUContact"};
  if (eType < E_PB_RECEIVED || eType > E_PB_CONTACT) return nullptr;
  return kTags[eType - E_PB_RECEIVED];
}

void GVCardIndex::Reset(E_PB_TYPE eType) {
  m_Entries.clear();
  m_eType = eType;
}

void GVCardIndex::Append(const GVCardIndexEntry& entry) { m_Entries.push_back(entry); }

void GVCardIndex::Clear() {
  m_Entries.clear();
  m_Entries.shrink_to_fit();
  m_eType = E_PB_NONE;
}

uint32_t GVCardIndex::Write(const char16_t* pszPath) {
  const char* pszTag = VCardIndexTag(m_eType);
  char16_t szPath[GKAL_MAX_PATH];
  if (!pszTag) return 1;
  if (!pszPath) {
    if (!BuildLocalPath(szPath, m_eType, 1)) return 1;
    pszPath = szPath;
  }

  if (GIsFileExist(pszPath)) GDeleteFile(pszPath);
  GHANDLE hFile = nullptr;
  if (GOpenFile(pszPath, GKAL_ACCESS_READ | GKAL_ACCESS_WRITE | GKAL_CREATE_ALWAYS, &hFile) != GKAL_OK) return 1;

  const size_t n = m_Entries.size();
  std::vector<uint8_t> data(VCT_HEADER_LEN + VCT_ENTRY_LEN * n + VCT_TRAILER_LEN, 0);
  std::memcpy(data.data(), pszTag, VCT_TAG_LEN);
  PutU32(&data[VCT_TAG_LEN], static_cast<uint32_t>(n));
  uint8_t* p = &data[VCT_HEADER_LEN];
  for (const GVCardIndexEntry& entry : m_Entries) {
    PutU16(p, entry.u2Seq);
    PutU32(p + 2, entry.u4Offset);
    PutU32(p + 6, entry.u4Length);
    p += VCT_ENTRY_LEN;
  }
  uint32_t u4Written = 0;
  GRESULT result = GWriteFile(hFile, data.data(), static_cast<uint32_t>(data.size()), &u4Written);
  const bool bFlushed = GFlushFile(hFile) != 0;
  GCloseFile(hFile);
  return result == GKAL_OK && u4Written == data.size() && bFlushed ? 0 : 1;
}

uint32_t GVCardIndex::Read() {
  m_Entries.clear();
  char16_t szPath[GKAL_MAX_PATH];
  if (!BuildLocalPath(szPath, m_eType, 1)) return 1;
  GHANDLE hFile = nullptr;
  if (GOpenFile(szPath, GKAL_ACCESS_READ | GKAL_OPEN_EXISTING, &hFile) != GKAL_OK) return 1;

  uint32_t u4Result = 1;
  uint32_t u4Size = 0;
  if (GGetFileSize(hFile, &u4Size) == GKAL_OK) {
    std::vector<uint8_t> data;
    uint32_t u4Read = 0;
    try {
      data.resize(u4Size);
    } catch (const std::bad_alloc&) { u4Size = 0; }
    if (u4Size > 0 && GReadFile(hFile, data.data(), u4Size, &u4Read) == GKAL_OK && u4Read == u4Size) {
      u4Result = Parse(data.data(), u4Size);
    }
  }
  GCloseFile(hFile);
  return u4Result;
}

uint32_t GVCardIndex::Parse(const uint8_t* pData, uint32_t u4Size) {
  m_Entries.clear();
  const char* pszTag = VCardIndexTag(m_eType);
  if (!pData || u4Size < VCT_MIN_SIZE || !pszTag) return 1;
  if (std::memcmp(pData, pszTag, VCT_TAG_LEN) != 0) return 1;
  const uint32_t n = GetU32(pData + VCT_TAG_LEN);
  // Small files are read however their count and size agree, as they always were; a larger one
  // must be exactly the file its count describes. This lets a list of any length load back.
  const uint64_t u8Expected = uint64_t{VCT_HEADER_LEN} + uint64_t{VCT_ENTRY_LEN} * n + VCT_TRAILER_LEN;
  if (u4Size > VCT_LENIENT_MAX_SIZE && u4Size != u8Expected) return 1;
  if (n == 0) return 0;

  // The whole entries actually present count, not the number the header claims, whether the file
  // keeps its zero trailer, a part of it or none. In a file shorter than its count says, the
  // trailer's zeros are where the entries end: no card is written with sequence number 0.
  const uint32_t u4Whole = (u4Size - VCT_HEADER_LEN) / VCT_ENTRY_LEN;
  const bool bShort = u4Size < u8Expected;
  const uint32_t u4Count = std::min({n, u4Whole, uint32_t{VCT_MAX_ENTRIES}});
  m_Entries.reserve(u4Count);
  const uint8_t* p = pData + VCT_HEADER_LEN;
  for (uint32_t i = 0; i < u4Count; ++i, p += VCT_ENTRY_LEN) {
    if (bShort && IsZero(p, VCT_ENTRY_LEN)) break;
    m_Entries.push_back({GetU16(p), GetU32(p + 2), GetU32(p + 6)});
  }
  return 0;
}
