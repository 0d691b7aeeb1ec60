// The media browser's list: the items of the page shown, one per row. The media module sends a
// page item by item (and a folder report, and the same rows again when the page is asked for
// twice), so the list keeps at most six items, the last one reported for each row.
#pragma once

#include "shell/core/mcu/McuRecords.h"

#include <array>
#include <memory>

#define MEDIA_PAGE_ROWS 6

// What a tapped row's item does, by its type.
enum MediaItemAction {
  MEDIA_ITEM_IGNORED,  // nothing
  MEDIA_ITEM_KEY,      // the row's key only: a folder opens, video and pictures show on the video screen
  MEDIA_ITEM_PLAYS,    // the row's key, and the now-playing page comes up
};
MediaItemAction ActionOfItemType(BYTE type);
// The type icon of an item ("title%d" of the browser's skin, 0..16).
int IconOfItemType(BYTE type);

#define MEDIA_ITEM_FOLDER 16

// A folder item named " ..": the way up out of the folder shown.
BOOL IsWayUpItem(const MediaItemRecord& item);

class CMediaPageList {
public:
  // The item of row 1..6, or NULL.
  MediaItemRecord* AtRow(int row);
  const MediaItemRecord* AtRow(int row) const;
  // The item is copied into its row (1..6), replacing the row's item; other rows are refused.
  MediaItemRecord* Put(const MediaItemRecord& item);
  // The first item with that name (MCU texts compared over their room), or NULL.
  MediaItemRecord* FindByName(LPCWSTR name);
  // Every item of that name stops being marked playing.
  void UnmarkNamed(LPCWSTR name);
  // The item of the lowest row, or NULL when the list is empty.
  MediaItemRecord* First();
  BOOL Empty() const;
  void Clear();

private:
  std::array<std::unique_ptr<MediaItemRecord>, MEDIA_PAGE_ROWS> m_apItems;
};
