// The local loader: reads a list back from its local files, the index first, then each card.
#pragma once

#include "GPBLoader.h"
#include "GVCardIndex.h"
#include "GVCardParser.h"
#include "Src/PAL/Win/include/GKal.h"

#include <cstdint>

class GPBLocalLoader : public GPBLoader {
public:
  GPBLocalLoader() : GPBLoader(PB_LOADER_KIND_LOCAL) {}

  // Each loads its list and reports it: loaded, or failed when its files cannot be read.
  uint32_t LoadContact() override;
  uint32_t LoadReceived() override;
  uint32_t LoadDialed() override;
  uint32_t LoadMissed() override;
  // The received, dialed and missed calls in turn; the first failure ends it.
  uint32_t LoadAllHistory() override;

  // Reads the files of the list being filled into its manager: 0 when they were read or there are
  // none (the list stays empty), 1 when they cannot be read. The cards read before a card that
  // does not parse, or before an index entry outside the file, stay.
  uint32_t LoadFile();

private:
  uint32_t LoadOne(E_PB_TYPE eList);

  GVCardParser m_Parser;
  GVCardIndex m_Index;
  char16_t m_szPath[GKAL_MAX_PATH] = {};
};
