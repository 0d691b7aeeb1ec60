// A screen's pictures from its skin record's paths, loaded in runs and freed in runs.
#pragma once

#include "screen_state.h"
#include "skin_record.h"

#include <cstddef>

// Each picture of a run of numbered paths; an empty path or a missing file leaves its slot NULL.
template <size_t N>
void LoadSkinBitmaps(HBITMAP (&bitmaps)[N], const SkinPath (&paths)[N]) {
  for (size_t i = 0; i < N; ++i) bitmaps[i] = LoadSkinBitmap(paths[i]);
}

inline void DeleteSkinBitmap(HBITMAP& bitmap) {
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
}

template <size_t N>
void DeleteSkinBitmaps(HBITMAP (&bitmaps)[N]) {
  for (HBITMAP& bitmap : bitmaps) DeleteSkinBitmap(bitmap);
}
