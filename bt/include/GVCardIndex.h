// The .vct index of a list's .vcf: where each card lies in the file.
//
// Little-endian, packed: a 12-byte tag, u32 n, then n entries of u16 sequence number, u32 offset
// and u32 length, then 12 zero bytes; 10n + 28 bytes in all. A file shorter than its n says is
// read for the entries that are whole, up to its zero trailer or to its end, however much of the
// trailer is left; never more than VCT_MAX_ENTRIES of them.
#pragma once

#include "PBTypes.h"

#include <cstdint>
#include <vector>

struct GVCardIndexEntry {
  uint16_t u2Seq;
  uint32_t u4Offset;
  uint32_t u4Length;
};

enum : uint32_t {
  VCT_TAG_LEN = 12,
  VCT_HEADER_LEN = 16,
  VCT_ENTRY_LEN = 10,
  VCT_TRAILER_LEN = 12,
  VCT_MIN_SIZE = 17,
  VCT_LENIENT_MAX_SIZE = 5500,  // up to here an index is read however its count and size agree
  VCT_MAX_ENTRIES = 65535,      // the most cards of a list: the index numbers them in 16 bits
};

class GVCardIndex {
public:
  // Empties the index and sets the list it belongs to.
  void Reset(E_PB_TYPE eType);
  void Append(const GVCardIndexEntry& entry);
  // Writes the index (an empty one too) to `pszPath`, or without one to the list's .vct: 0, or 1.
  uint32_t Write(const char16_t* pszPath = nullptr);
  // Reads the .vct of the index's list into the entries: 0, or 1.
  uint32_t Read();
  // Parses the bytes of a .vct of the index's list: 0, or 1.
  uint32_t Parse(const uint8_t* pData, uint32_t u4Size);
  // Frees the entries; the list becomes none.
  void Clear();

  E_PB_TYPE GetType() const { return m_eType; }
  uint32_t GetCount() const { return static_cast<uint32_t>(m_Entries.size()); }
  const std::vector<GVCardIndexEntry>& GetEntries() const { return m_Entries; }

private:
  std::vector<GVCardIndexEntry> m_Entries;
  E_PB_TYPE m_eType = E_PB_NONE;
};

// The 12-byte tag of a list's index ("HUContact"...), zero-padded; NULL for a list without files.
const char* VCardIndexTag(E_PB_TYPE eType);
