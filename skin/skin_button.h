// The button record of the skin files and its lists.
//
// A "buttons" element holds "button" elements; each gives a name with its rectangle and command
// id, and the paths of its up, down and selected images. A list keeps document order, which is
// the drawing and hit-test order of every screen, and owns its records.
#pragma once

#include "afx/coll.h"
#include "win/types.h"

#include <limits>

class TiXmlElement;

struct SkinButton {
  char szName[24];
  int nID;
  RECT rc;
  BYTE bPressed;
  BYTE bSelected;
  char szUpBmpPath[257];
  char szDnBmpPath[257];
  char szSelBmpPath[260];
};

// Fills a zeroed record from a button element; a NULL element leaves it zero.
void ParseSkinButton(const TiXmlElement* button, SkinButton* rec);
// Appends one parsed record per "button" child of the section's "buttons" element. A "buttons"
// element without any "button" child still gives one all-zero record, as the screens have
// always counted it; a missing section or "buttons" element adds nothing.
void ParseSkinButtons(const TiXmlElement* section, CPtrArray& list);
// Deletes every record of the list and empties it.
void FreeSkinButtons(CPtrArray& list);

inline SkinButton* SkinButtonAt(const CPtrArray& list, INT_PTR i) { return static_cast<SkinButton*>(list.GetAt(i)); }

// The first button of the list, in list order, whose rectangle holds pt and that is not pressed;
// -1 for none.
int FindUnpressedButton(const CPtrArray& list, POINT pt);
// The first pressed button among the list's first count buttons (all of them unless a count is
// given), its press taken; NULL for none.
SkinButton* TakePressedButton(const CPtrArray& list, INT_PTR count = std::numeric_limits<INT_PTR>::max());

// A record's button list: frees its records with the record that holds it.
class CSkinButtonList : public CPtrArray {
public:
  CSkinButtonList() = default;
  CSkinButtonList(const CSkinButtonList&) = delete;
  CSkinButtonList& operator=(const CSkinButtonList&) = delete;
  ~CSkinButtonList() { FreeSkinButtons(*this); }
};
