// The state every title bar draws, kept by the program's main window and read by its screens,
// and the images and fonts that all screens share. Fonts and images are made once per program
// and kept until it ends.
#pragma once

#include <afxwin.h>
#include "libs/ini/program_settings.h"

#define MAX_VOLUME 40

extern int g_nVolume;  // 0..MAX_VOLUME
extern BOOL g_bMute;
extern BOOL g_bBacksight;  // reverse gear: touches are ignored

// The volume indicator's images: digits 0..9, the mute and volume icons, the loudness icon.
extern HBITMAP g_ahVolumeNum[10];
extern HBITMAP g_hMuteBmp;
extern HBITMAP g_hVolumeBmp;
extern HBITMAP g_hLoudBmp;

// The title buttons' images ("top": home, "back").
extern HBITMAP g_hTopUpBmp;
extern HBITMAP g_hTopDnBmp;
extern HBITMAP g_hBackUpBmp;
extern HBITMAP g_hBackDnBmp;

// The phone program has only the title and name fonts (SkinProgramForm::bAllFonts).
extern CFont g_fontTitle;
extern CFont g_fontName;
extern CFont g_fontButton;
extern CFont g_fontTime;
extern CFont g_fontFreq;

// Every store of the volume goes through here: the MCU and other programs send numbers that
// nothing else checks, and the title bar draws digits of it.
void StoreVolume(int volume);

// The picture at a skin path (8-bit device path); NULL for no path or no picture.
HBITMAP LoadSkinBitmap(const char* path);

// (Re)creates the shared fonts from the skin's text sizes, in the language's face.
void CreateFonts();
// Loads the title buttons' images, "top" and "back", from the main skin record's title list
// (the phone program's list holds only "top").
void LoadTitleBitmaps();
