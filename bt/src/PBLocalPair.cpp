#include "bt/include/PBLocalPair.h"

#include "bt/include/PBLocalFiles.h"

namespace {

bool WithSuffix(const char16_t* pszPath, const char16_t* pszSuffix, char16_t (&szOut)[GKAL_MAX_PATH]) {
  const uint32_t u4Length = GStrLenW(pszPath);
  if (u4Length + GStrLenW(pszSuffix) >= GKAL_MAX_PATH) return false;
  GStrCpyW(szOut, pszPath);
  GStrCatW(szOut, pszSuffix);
  return true;
}

void DeleteIfThere(const char16_t* pszPath) {
  if (GIsFileExist(pszPath)) GDeleteFile(pszPath);
}

// The renames refuse an existing target: the old file goes first. Each step can be repeated after
// a kill, since the committed index says which pair is meant.
void MoveInPlace(const char16_t* pszFrom, const char16_t* pszTo) {
  DeleteIfThere(pszTo);
  GRenameFile(pszFrom, pszTo);
}

}  // namespace

bool GetLocalPairPaths(E_PB_TYPE eType, LocalPairPaths& paths) {
  return BuildLocalPath(paths.szVcf, eType, 0) && paths.szVcf[0] && BuildLocalPath(paths.szVct, eType, 1) &&
         WithSuffix(paths.szVcf, u".new", paths.szVcfNew) && WithSuffix(paths.szVct, u".new", paths.szVctNew) &&
         WithSuffix(paths.szVct, u".next", paths.szVctNext);
}

void SettleLocalPair(const LocalPairPaths& paths) {
  if (!GIsFileExist(paths.szVctNext)) return DiscardLocalPair(paths);
  // Committed: the new .vcf is still beside the old one, or already in place.
  if (GIsFileExist(paths.szVcfNew)) MoveInPlace(paths.szVcfNew, paths.szVcf);
  MoveInPlace(paths.szVctNext, paths.szVct);
}

void SettleLocalPair(E_PB_TYPE eType) {
  LocalPairPaths paths;
  if (GetLocalPairPaths(eType, paths)) SettleLocalPair(paths);
}

bool CommitLocalPair(const LocalPairPaths& paths) {
  if (GRenameFile(paths.szVctNew, paths.szVctNext) != GKAL_OK) {
    DiscardLocalPair(paths);
    return false;
  }
  SettleLocalPair(paths);
  return true;
}

void DiscardLocalPair(const LocalPairPaths& paths) {
  DeleteIfThere(paths.szVcfNew);
  DeleteIfThere(paths.szVctNew);
}
