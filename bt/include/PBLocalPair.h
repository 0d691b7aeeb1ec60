// A list's .vcf and .vct are replaced as one pair. The new pair is written beside the old one
// (".vcf.new", ".vct.new"); renaming the new index to ".vct.next" commits it; the two renames into
// place follow. A program killed at any moment leaves the old pair, or a committed new pair that
// the next look at the list's files (SettleLocalPair) finishes putting in place: never a .vcf of
// one pair beside the .vct of the other, nor one of them alone.
#pragma once

#include "PBTypes.h"
#include "Src/PAL/Win/include/GKal.h"

struct LocalPairPaths {
  char16_t szVcf[GKAL_MAX_PATH];
  char16_t szVct[GKAL_MAX_PATH];
  char16_t szVcfNew[GKAL_MAX_PATH];
  char16_t szVctNew[GKAL_MAX_PATH];
  char16_t szVctNext[GKAL_MAX_PATH];  // the committed new index
};

// The paths of a list's pair; false for a list without files.
bool GetLocalPairPaths(E_PB_TYPE eType, LocalPairPaths& paths);
// Finishes a committed replacement, or drops the parts of one that was never committed.
void SettleLocalPair(const LocalPairPaths& paths);
void SettleLocalPair(E_PB_TYPE eType);
// Commits the written ".new" pair and puts it in place: false when it could not be committed
// (the old pair stays).
bool CommitLocalPair(const LocalPairPaths& paths);
// Drops the ".new" pair of a write that failed.
void DiscardLocalPair(const LocalPairPaths& paths);
