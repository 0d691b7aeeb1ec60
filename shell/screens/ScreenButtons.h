// The pictures of a screen's own skin buttons. Every button of the list answers touches
// (skin_button.h finds and fires them); only the first few get pictures, as many as the screen
// keeps room for, and the others are pressed and fire without being seen.
#pragma once

#include "skin_bitmaps.h"
#include "skin_button.h"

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
