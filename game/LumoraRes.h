// The game's resources. On the device the pictures are compiled into Lumora.exe and loaded by
// resource number; here each one is a file of the device image named after its number, in the
// program's resource folder, so the drawing code keeps asking for resources by number.
#pragma once

#include <windows.h>

enum : UINT {
  IDD_LUMORA_DIALOG = 102,
  IDB_TILES = 129,  // 160 x 960 strip, one 79 x 80 tile per kind at y = 80 * kind
  IDB_BACKGROUND = 137,
  IDB_START = 138,
  IDB_START_DOWN = 139,
  IDB_EXIT = 140,
  IDB_EXIT_DOWN = 142,
  IDB_LEVEL1_SEL = 143,
  IDB_LEVEL1 = 144,
  IDB_LEVEL3_SEL = 145,
  IDB_LEVEL3 = 146,
  IDB_LEVEL2_SEL = 147,
  IDB_LEVEL2 = 148,
};

// The bitmap resource `nID`: the file "\ResidentFlash2\app\Lumora\res\<nID>.bmp" of the device
// image; NULL when missing.
HBITMAP LoadResBitmap(UINT nID);

// The window that template 102 describes: a full-screen popup without controls.
void RegisterLumoraDialogTemplate();
