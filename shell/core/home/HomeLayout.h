// The launcher's entries and the cell an icon takes on a page.
#pragma once

#define HOME_ENTRY_COUNT 22  // 19 launcher icons, then the three page buttons
#define HOME_ICON_COUNT 19
#define HOME_NO_BUTTON 1000  // FindButtonForMode: the mode has no icon
#define HOME_CELL_WIDTH 168  // an icon's cell from its rectangle's top-left
#define HOME_CELL_HEIGHT 180
#define HOME_CAPTION_DY 155  // an icon drawn alone has its caption this far below its top
