// Writes a list's cards to its .vcf in vCard 2.1 form and collects their index.
#pragma once

#include "GVCardIndex.h"
#include "Src/PAL/Win/include/GKal.h"

#include <cstdint>
#include <string>

class GVCardObject;

class GVCardWriter {
public:
  GVCardWriter() = default;
  virtual ~GVCardWriter();
  GVCardWriter(const GVCardWriter&) = delete;
  GVCardWriter& operator=(const GVCardWriter&) = delete;

  // Creates the .vcf, replacing an existing one: the layer's result code. The index goes to
  // `pszIndexPath`, or without one to the list's .vct.
  GRESULT Open(const char16_t* pszPath, const char16_t* pszIndexPath = nullptr);
  void SetType(E_PB_TYPE eType) { m_Index.Reset(eType); }
  // Appends one card and its index entry: 0; GKAL_ERR_SYSTEM for a NULL card. A failed write
  // adds no entry.
  GRESULT WriteCard(const GVCardObject* pCard);
  // Closes the .vcf and writes the index: 0, or GKAL_ERR_SYSTEM when either failed.
  GRESULT Close();

private:
  GHANDLE m_hFile = nullptr;
  GVCardIndex m_Index;
  std::u16string m_szIndexPath;
  uint16_t m_u2Seq = 0;
  std::string m_Text;  // the card being written; kept to reuse its storage
};

// The text of one card exactly as the writer puts it into the .vcf.
void BuildVCardText(const GVCardObject& card, std::string& text);
