#include "bt/include/PBLocalFiles.h"

#include "bt/include/GPBCardConvert.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardIndex.h"
#include "bt/include/GVCardObject.h"
#include "bt/include/GVCardParser.h"
#include "bt/include/GVCardWriter.h"
#include "bt/include/PBLocalPair.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

namespace {

// Resolved from the root of the file system, not from the program's folder.
constexpr std::u16string_view kLocalFolder = u"ResidentFlash\\config\\Local";

const char16_t* BaseName(E_PB_TYPE eType) {
  switch (eType) {
    case E_PB_RECEIVED: return u"Incoming";
    case E_PB_DIALED: return u"Outgoing";
    case E_PB_MISSED: return u"Missed";
    case E_PB_CONTACT: return u"Contact";
    default: return nullptr;
  }
}

bool HasFiles(E_PB_TYPE eType) { return BaseName(eType) != nullptr; }

}  // namespace

char16_t* BuildLocalPath(char16_t* pszBuf, E_PB_TYPE eType, int bIndex) {
  if (eType == E_PB_NONE || eType == E_PB_ALL_HISTORY) return nullptr;
  // Only asked to see that the program can tell where it runs; the folder itself is not used.
  if (!GGetModulePath(pszBuf, GKAL_MAX_PATH)) return nullptr;

  std::u16string folder(kLocalFolder);
  if (!GIsDirExist(folder.c_str())) GEnsurePathExist(folder.c_str());
  folder += u'\\';

  std::fill_n(pszBuf, GKAL_MAX_PATH, u'\0');
  if (const char16_t* pszBase = BaseName(eType)) {
    std::u16string path = folder + pszBase + (bIndex ? u".vct" : u".vcf");
    std::copy(path.begin(), path.end(), pszBuf);
  }
  return pszBuf;
}

int IsLocalFileMissing(char16_t* pszBuf, E_PB_TYPE eType, int bIndex) {
  if (eType == E_PB_ALL_HISTORY) {
    for (E_PB_TYPE eList : {E_PB_RECEIVED, E_PB_DIALED, E_PB_MISSED}) {
      if (!IsLocalFileMissing(pszBuf, eList, bIndex)) return 0;
    }
    return 1;
  }
  if (!HasFiles(eType)) return 1;
  SettleLocalPair(eType);
  if (!BuildLocalPath(pszBuf, eType, bIndex)) return 1;
  return GIsFileExist(pszBuf) ? 0 : 1;
}

int PBLocalFileMissing(char16_t* pszBuf, E_PB_TYPE eType) { return IsLocalFileMissing(pszBuf, eType, 0); }

uint32_t DeleteLocalFile(char16_t* pszBuf, E_PB_TYPE eType, int bIndex) {
  if (HasFiles(eType) && !IsLocalFileMissing(pszBuf, eType, bIndex)) GDeleteFile(pszBuf);
  return 0;
}

uint32_t PBDeleteLocalVcf(char16_t* pszBuf, E_PB_TYPE eType) { return DeleteLocalFile(pszBuf, eType, 0); }
uint32_t PBDeleteLocalVct(char16_t* pszBuf, E_PB_TYPE eType) { return DeleteLocalFile(pszBuf, eType, 1); }

uint32_t PBDeleteLocalList(E_PB_TYPE eType) {
  char16_t szPath[GKAL_MAX_PATH];
  if (!PBLocalFileMissing(szPath, eType)) {
    PBDeleteLocalVct(szPath, eType);
    PBDeleteLocalVcf(szPath, eType);
  }
  return 0;
}

GRESULT PBWriteLocalList(GVCardWriter& writer, E_PB_TYPE eType, GPBMgrCommon& mgr) {
  LocalPairPaths paths;
  if (!GetLocalPairPaths(eType, paths)) return GKAL_ERR_SYSTEM;
  SettleLocalPair(paths);
  GRESULT result = writer.Open(paths.szVcfNew, paths.szVctNew);
  if (result != GKAL_OK) {
    DiscardLocalPair(paths);
    return result;
  }
  writer.SetType(eType);

  GVCardObject card;
  const int32_t count = static_cast<int32_t>(mgr.GetCount());
  for (int32_t i = 0; i < count; ++i) {
    RecordToCard(eType, mgr.GetAt(i), &card);
    writer.WriteCard(&card);
    card.Clear();
  }
  result = writer.Close();
  if (result != GKAL_OK) {
    DiscardLocalPair(paths);
    return result;
  }
  if (!CommitLocalPair(paths)) return GKAL_ERR_FS;
  mgr.SetUnchanged();
  return GKAL_OK;
}

uint32_t PBReadLocalList(GVCardParser& parser, GVCardIndex& index, E_PB_TYPE eType, GPBMgrCommon& mgr) {
  char16_t szPath[GKAL_MAX_PATH];
  if (PBLocalFileMissing(szPath, eType)) {
    mgr.SetUnchanged();
    return 0;
  }
  if (!BuildLocalPath(szPath, eType, 0)) return 1;

  GHANDLE hFile = nullptr;
  if (GOpenFile(szPath, GKAL_ACCESS_READ | GKAL_OPEN_EXISTING, &hFile) != GKAL_OK) return 1;
  uint32_t u4Size = 0;
  std::vector<char> text;
  uint32_t u4Read = 0;
  bool bRead = GGetFileSize(hFile, &u4Size) == GKAL_OK;
  if (bRead) {
    try {
      text.resize(u4Size);
    } catch (const std::bad_alloc&) { bRead = false; }
  }
  // One read of the whole file serves every card of the index.
  bRead = bRead && (u4Size == 0 || (GReadFile(hFile, text.data(), u4Size, &u4Read) == GKAL_OK && u4Read == u4Size));
  GCloseFile(hFile);
  if (!bRead) return 1;

  index.Reset(eType);
  if (index.Read() != 0) return 1;
  // The writer lays the cards one after another: an entry that is empty, reaches back over the
  // card before it or past the file's end is not one of its, and the reading stops there. So no
  // card is read twice and an index cannot make the list larger than its file.
  uint64_t u8End = 0;
  for (const GVCardIndexEntry& entry : index.GetEntries()) {
    if (entry.u4Length == 0 || entry.u4Offset < u8End || uint64_t{entry.u4Offset} + entry.u4Length > u4Size) break;
    u8End = uint64_t{entry.u4Offset} + entry.u4Length;
    if (parser.Parse(text.data() + entry.u4Offset, entry.u4Length, &mgr) != 0) break;
  }
  index.Clear();
  // What was read stands for the files: a card that stopped the reading stays in them.
  mgr.SetUnchanged();
  return 0;
}
