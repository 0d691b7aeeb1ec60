/*
 * Sorts item types into tap actions and icons, and holds the shown page's items in six slots that
 * the list owns. Put picks the slot from the item's wFileIndex; the lookups return pointers into
 * the slots, and the searches walk them in row order. Clear frees the records, so pointers taken
 * earlier must not be used after it.
 */
#include "MediaPageList.h"

#include "MediaLabels.h"

MediaItemAction ActionOfItemType(BYTE type) {
  switch (type) {
    case 1:
    case 2:
    case 7:
    case 15:
    case 22: return MEDIA_ITEM_PLAYS;
    case 3:
    case 5:
    case 8:
    case 9:
    case 10:
    case 16:
    case 18:
    case 20:
    case 21:
    case 25:
    case 31: return MEDIA_ITEM_KEY;
    // A type can have an icon and still be ignored here: type 11 gets icon 6 but does nothing when
    // tapped.
    default: return MEDIA_ITEM_IGNORED;
  }
}

int IconOfItemType(BYTE type) {
  switch (type) {
    case 16: return 0;
    case 1: return 1;
    case 5: return 2;
    case 8: return 3;
    case 7: return 5;
    case 11: return 6;
    case 22: return 7;
    case 9: return 8;
    case 20:
    case 21: return 9;
    case 2: return 10;
    case 3: return 11;
    case 10: return 12;
    case 15: return 13;
    case 18: return 14;
    case 25:
    case 31: return 15;
    default: return 16;
  }
}

BOOL IsWayUpItem(const MediaItemRecord& item) {
  // The type is checked too, so a non-folder item with the same name does not count.
  return item.bType == MEDIA_ITEM_FOLDER && SameMcuText(item.szName, u" ..");
}

MediaItemRecord* CMediaPageList::AtRow(int row) {
  return row >= 1 && row <= MEDIA_PAGE_ROWS ? m_apItems[row - 1].get() : nullptr;
}

const MediaItemRecord* CMediaPageList::AtRow(int row) const {
  return row >= 1 && row <= MEDIA_PAGE_ROWS ? m_apItems[row - 1].get() : nullptr;
}

MediaItemRecord* CMediaPageList::Put(const MediaItemRecord& item) {
  // The index counts from 1: item 6 goes to slot 5, while 0 and 7 are refused.
  if (item.wFileIndex < 1 || item.wFileIndex > MEDIA_PAGE_ROWS) return nullptr;
  auto& slot = m_apItems[item.wFileIndex - 1];
  // Overwriting in place keeps pointers handed out earlier for this row valid; they then show the
  // new item.
  if (slot)
    *slot = item;
  else
    slot = std::make_unique<MediaItemRecord>(item);
  // The name is read with a terminator from here on, whatever the record carried.
  slot->szName[MCU_TEXT_CHARS - 1] = 0;
  return slot.get();
}

MediaItemRecord* CMediaPageList::FindByName(LPCWSTR name) {
  for (auto& item : m_apItems)
    if (item && SameMcuText(item->szName, name)) return item.get();
  return nullptr;
}

void CMediaPageList::UnmarkNamed(LPCWSTR name) {
  // Does not stop at a match, since several rows may carry the same name.
  for (auto& item : m_apItems)
    if (item && SameMcuText(item->szName, name)) item->bPlaying = 0;
}

MediaItemRecord* CMediaPageList::First() {
  for (auto& item : m_apItems)
    if (item) return item.get();
  return nullptr;
}

BOOL CMediaPageList::Empty() const {
  for (const auto& item : m_apItems)
    if (item) return FALSE;
  return TRUE;
}

void CMediaPageList::Clear() {
  for (auto& item : m_apItems) item.reset();
}
