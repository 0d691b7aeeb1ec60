// The drawing's side of hu/text_record.h: the events, written when recording is on.
#pragma once

#include "device_context.h"
#include "fonts.h"

#include <string_view>
#include <vector>

namespace hu::gdi::text_log {

// How readable a text is as drawn: its capitals' height, its ink and what lies behind it.
struct Look {
  int capital = 0;
  uint32_t ink = 0;       // 0x00RRGGBB
  uint32_t backdrop = 0;  // 0x00RRGGBB
};

bool On();
// Between Hold and Release (they nest) the lines of this thread wait, to go out together at the
// Release: a drawing call's lines leave once its pixels are drawn and the window system told.
void Hold();
void Release();
// Read before the text is painted: what lies under its cells (target coordinates) then is what
// it is read against.
Look LookOf(const DeviceContext& dc, RealizedFont& font, const RECT& cells);
std::string Target(const DeviceContext& dc);
std::string Target(const PixelBuffer& pixels);
// box: where the text was meant to stay (null: nowhere in particular); clipped: nothing of it
// was drawn outside the box.
void Text(const DeviceContext& dc, const RECT* box, const RECT& cells, SIZE extent, bool ellipsis, bool clipped,
          const Look& look, std::u16string_view text);
void Cover(const DeviceContext& dc, const RECT& area);
// keyed: the key colour lets through; `solid` then holds the parts of fromArea where the picture's
// own pixels lie (empty: all of it).
void Copy(const DeviceContext& from, const DeviceContext& to, const RECT& fromArea, int dx, int dy, bool keyed,
          const std::vector<RECT>& solid = {});
void Fresh(const PixelBuffer& pixels);
void Picture(char kind, const PixelBuffer& pixels, std::u16string_view devicePath);

}  // namespace hu::gdi::text_log
