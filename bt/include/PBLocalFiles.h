// The local files of the lists under ResidentFlash\config\Local\: a .vcf of cards and a .vct index
// for each of the received, dialed and missed calls and the contacts.
#pragma once

#include "PBTypes.h"
#include "Src/PAL/Win/include/GKal.h"

#include <cstdint>

class GPBMgrCommon;
class GVCardIndex;
class GVCardParser;
class GVCardWriter;

// The path of a list's .vcf (or .vct) in `pszBuf` of GKAL_MAX_PATH units, creating the folder;
// NULL for a list without files or when the program's folder cannot be had.
char16_t* BuildLocalPath(char16_t* pszBuf, E_PB_TYPE eType, int bIndex);
// 1 when the file is missing or the list has none; for all history, 1 when none of the three is.
// A replacement of the list's pair that a killed program left committed is finished first.
int IsLocalFileMissing(char16_t* pszBuf, E_PB_TYPE eType, int bIndex);
int PBLocalFileMissing(char16_t* pszBuf, E_PB_TYPE eType);
// Deletes the file when it exists; 0.
uint32_t DeleteLocalFile(char16_t* pszBuf, E_PB_TYPE eType, int bIndex);
uint32_t PBDeleteLocalVcf(char16_t* pszBuf, E_PB_TYPE eType);
uint32_t PBDeleteLocalVct(char16_t* pszBuf, E_PB_TYPE eType);
// Deletes a list's .vct and .vcf when its .vcf is there; 0.
uint32_t PBDeleteLocalList(E_PB_TYPE eType);

// Rewrites a list's .vcf and .vct from its manager, as one pair (PBLocalPair.h): the writer's
// result code; on a failure the old pair stays. Once written, the manager counts as unchanged;
// so does one that was read back.
GRESULT PBWriteLocalList(GVCardWriter& writer, E_PB_TYPE eType, GPBMgrCommon& mgr);

// Reads a list's cards back into `mgr`, index first, then each card's bytes through the parser.
// 0 when the .vcf is missing (nothing to load) or was read; 1 when it or its index cannot be read.
// Reading stops without failure at an entry that is empty, lies outside the file or over the card
// before it, or a card that does not parse; the cards before it stay.
uint32_t PBReadLocalList(GVCardParser& parser, GVCardIndex& index, E_PB_TYPE eType, GPBMgrCommon& mgr);
