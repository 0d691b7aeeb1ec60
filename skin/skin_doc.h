// The one shared skin document through which every skin file passes, and the building of the
// records that are parsed from it.
//
// A record is built once, into its global slot, by whoever first needs it: the shared document
// is replaced by the record's file and the record's constructor parses its section from it. A
// file that does not load leaves the slot NULL and the screen without that record's images.
#pragma once

#include "win/types.h"

class TiXmlDocument;
class TiXmlElement;

extern TiXmlDocument* g_pSkinDoc;

// Replaces g_pSkinDoc by a new document loaded from the device path (UTF-8). The new document
// stays the shared one whether it loaded or not; TRUE when it loaded.
BOOL LoadSkinDoc(const char* devicePath);

// The shared document's root; NULL without a document or a root.
const TiXmlElement* SkinDocRoot();
// The first child of the shared document's root with that name; NULL without a document, a
// root or such a child.
const TiXmlElement* FindSkinSection(const char* name);

// Builds Record from its file (Record::kFile) into slot unless the slot holds one already.
template <class Record>
Record* BuildSkinRecord(Record*& slot) {
  if (!slot && LoadSkinDoc(Record::kFile)) slot = new Record();
  return slot;
}

// Deletes the record in the slot, if any, and clears the slot.
template <class Record>
void DeleteSkinRecord(Record*& slot) {
  delete slot;
  slot = nullptr;
}
