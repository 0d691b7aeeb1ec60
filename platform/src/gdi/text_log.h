// The drawing's side of hu/text_record.h: the events, written when recording is on.
#pragma once

#include <string_view>

#include "device_context.h"

namespace hu::gdi::text_log {

bool On();
std::string Target(const DeviceContext& dc);
std::string Target(const PixelBuffer& pixels);
// box: where the text was meant to stay (null: nowhere in particular); clipped: nothing of it
// was drawn outside the box.
void Text(const DeviceContext& dc, const RECT* box, const RECT& cells, SIZE extent, bool ellipsis, bool clipped,
          std::u16string_view text);
void Cover(const DeviceContext& dc, const RECT& area);
void Copy(const DeviceContext& from, const DeviceContext& to, const RECT& fromArea, int dx, int dy, bool keyed);
void Fresh(const PixelBuffer& pixels);
void Picture(char kind, const PixelBuffer& pixels, std::u16string_view devicePath);

}  // namespace hu::gdi::text_log
