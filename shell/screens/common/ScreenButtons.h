// A screen's own skin buttons and rows. Every button of the list answers touches (skin_button.h
// finds and fires them); only the first few get pictures, as many as the screen keeps room for,
// and the others are pressed and fire without being seen.
#pragma once

#include "skin/skin_bitmaps.h"
#include "skin/skin_button.h"

enum ButtonLook { BUTTON_UP, BUTTON_DOWN, BUTTON_SELECTED };

template <int N, int Looks = 2>
class CButtonImages {
public:
  CButtonImages() = default;
  CButtonImages(const CButtonImages&) = delete;
  CButtonImages& operator=(const CButtonImages&) = delete;
  ~CButtonImages() { Release(); }

  // The up and down (and selected) pictures of the first N buttons of the list.
  void Load(const CPtrArray& list) {
    Release();
    for (int i = 0; i < N && i < list.GetSize(); ++i) {
      const SkinButton* button = SkinButtonAt(list, i);
      const char* paths[3] = {button->szUpBmpPath, button->szDnBmpPath, button->szSelBmpPath};
      for (int look = 0; look < Looks; ++look) m_ahImage[i][look] = LoadSkinBitmap(paths[look]);
    }
  }
  // NULL for a button beyond the first N, and for a picture the skin does not have.
  HBITMAP Get(INT_PTR i, ButtonLook look) const {
    return i >= 0 && i < N && look < Looks ? m_ahImage[i][look] : nullptr;
  }
  void Release() {
    for (auto& images : m_ahImage) DeleteSkinBitmaps(images);
  }

private:
  HBITMAP m_ahImage[N][Looks] = {};
};

// The record's button list, or an empty one while the record could not be built.
template <class Record>
CPtrArray& ButtonsOf(Record* record) {
  static CPtrArray none;
  return record ? record->m_lstButtons : none;
}

// The index of the first of the rows that holds pt; -1 for none.
template <size_t N>
int RowAt(const RECT (&rows)[N], POINT pt) {
  for (size_t r = 0; r < N; ++r)
    if (PtInRect(&rows[r], pt)) return static_cast<int>(r);
  return -1;
}
