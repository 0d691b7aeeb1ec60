// A record of what the text drawing drew and where, for checking the screens as a driver sees
// them. When HU_TEXT_LOG names a folder, every program appends one line per event to
// <folder>/<program>.texts: each text with the box it was given, the cells it took and the extent
// it measured, and each paint that moves or covers pixels (so a reader can follow a text from the
// memory bitmap it was drawn in to the window it shows in). Off, it costs one test per call.
//
// Lines (tab-separated; rectangles "l,t,r,b"; targets "b<hex>" a bitmap's pixels, "w<hex>" a
// window's surface, "s" a picture of the screen):
//   T target box|- cells width,height flags look text  a text; flags "e": an ellipsis was asked
//                                                 for, "c": clipped to its box; then "-"; look
//                                                 "capital,ink,backdrop": its capitals' height and
//                                                 its colour and what lay under it (hex RRGGBB)
//   C target rect                                 an opaque paint over rect
//   B from to rect dx,dy                          a copy of rect of `from`, moved by (dx, dy)
//   K from to rect dx,dy [parts]                  the same, keyed: the key colour lets through;
//                                                 parts "rect;rect...": where the picture's own
//                                                 pixels lie (none: all of rect)
//   N target                                      fresh pixels
//   L target name                                 a picture file read into the target
//   S target name                                 the target written as a picture file
// A name is a device path in lower case with '/' and no leading '/'.
#pragma once

#include <windows.h>

#include <string_view>

namespace hu::text_record {

bool On();
// The picture drawn in the DC's bitmap is written as the file `name` (a device path).
void Saved(HDC dc, std::string_view name);

}  // namespace hu::text_record
