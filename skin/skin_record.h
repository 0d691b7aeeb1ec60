// The base of the skin records and the reader that fills their fields from a section.
//
// A record holds, in the order of its class, 257-byte paths (one per image element, an array
// per run of numbered elements), positions and button lists, all empty until parsed. Each field
// is filled from the element of the same name; "group/element" names an element inside a group.
//
// A record lists its fields once, in a member template Fields(visitor), calling the visitor's
// Image, ImageRun, Position and Buttons for each; its constructor runs that list with a
// SkinSectionReader on its section, and anything else that needs every field (a check of the
// device image) runs it with a visitor of its own.
#pragma once

#include "skin_button.h"
#include "skin_doc.h"
#include "win/types.h"

#include <cstddef>

class TiXmlElement;

typedef char SkinPath[257];

// A position element's "LocX" and "LocY".
struct SkinPos {
  int x;
  int y;
};

class CSkinRecord {
public:
  virtual ~CSkinRecord() = default;

protected:
  CSkinRecord() = default;
  CSkinRecord(const CSkinRecord&) = delete;
  CSkinRecord& operator=(const CSkinRecord&) = delete;
};

class SkinSectionReader {
public:
  // A NULL section reads as one whose elements are all missing.
  explicit SkinSectionReader(const TiXmlElement* section) : m_pSection(section) {}

  void Image(const char* name, SkinPath& path) const;
  // The elements stem+first .. stem+(first+N-1), each into the next path.
  template <size_t N>
  void ImageRun(const char* stem, int first, SkinPath (&paths)[N]) const {
    ReadRun(stem, first, paths, static_cast<int>(N));
  }
  void Position(const char* name, SkinPos& pos) const;
  // The section's own "buttons", or those of one of its groups.
  void Buttons(CPtrArray& list) const;
  void Buttons(const char* group, CPtrArray& list) const;

private:
  const TiXmlElement* Find(const char* name) const;
  void ReadRun(const char* stem, int first, SkinPath* paths, int count) const;

  const TiXmlElement* m_pSection;
};

// Parses a record's fields from its section (Record::kSection) of the shared document.
template <class Record>
void ParseSkinSection(Record& record) {
  SkinSectionReader reader(FindSkinSection(Record::kSection));
  record.Fields(reader);
}
