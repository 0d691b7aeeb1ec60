// The boot loader: asks the stack to download a list from the phone, takes the records it
// announces into the managers, and rewrites the lists' local files when a download ends.
#pragma once

#include <blueman.h>
#include "GPBLoader.h"
#include "GVCardWriter.h"

#include <cstdint>

class GPBRecord;

class GPBBootLoader : public GPBLoader {
public:
  GPBBootLoader() : GPBLoader(PB_LOADER_KIND_BOOT) {}

  // Each starts the download of its list.
  uint32_t LoadContact() override;
  uint32_t LoadReceived() override;
  uint32_t LoadDialed() override;
  uint32_t LoadMissed() override;
  uint32_t LoadAllHistory() override;

  // Rewrites the contacts' local files from the contacts list, when it changed since they were
  // read or written: a list that never loaded must not erase the stored phone book. 0, or 1.
  uint32_t SaveContactsToLocal();
  // Rewrites the local files of the lists in the event's mask; 0.
  uint32_t SaveListsByMask(const PbmgrEventRecord& event);
  // Adds the records the stack holds beyond those already in the list; 0, or 1 when no list
  // takes them or a record cannot be made (the ones added before stay). A list takes no more
  // than its index can number (VCT_MAX_ENTRIES): the records beyond are refused and the download
  // is stopped, the list marked full.
  uint32_t FetchRecords(const PbmgrEventRecord& event);
  // True once for the lists of the mask when their download was stopped because a list was full.
  bool TakeListFull(uint32_t u4ListMask);

private:
  uint32_t StartDownload(uint32_t u4ListMask, uint32_t u4DefaultStep);
  void StopWithListFull(uint32_t u4ListMask);

  GVCardWriter m_Writer;
  uint32_t m_u4FullMask = 0;
};

// Ends the running download, if one runs.
void StopPhoneBookDownload();
// Goes on with the contacts' download that was broken off, a record an indication, from the end
// of the contacts held: they are that download's own records, whether they stayed in memory or
// were read back from the local files after the link came back.
void ContinueContactsDownload();

// Fills a new record from one of the stack's: its name (without leading blanks) when its kind is
// one the stack names, and its number as the cell number shown.
void FillRecordFromStack(GPBRecord& record, const PbmgrRecord& stackRecord);
