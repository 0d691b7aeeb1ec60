// The phone program's Bluetooth layer finds the layer's functions by name: the library must export
// each of them undecorated, and nothing else (no C++ runtime or platform symbol leaking out).
#include "Src/PAL/Win/include/GKal.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Must list the library's exports exactly: a new export needs an entry here and a higher count in
// the size check below, or the tests fail.
const std::set<std::string> kLayerNames = {
    "GAcStr2WcStr",      "GAcquireSem",      "GAcquireSemEx",   "GAssert",          "GCloseFile",
    "GCloseSem",         "GCreateDir",       "GCreateTask",     "GCreateTimerI",    "GCreateTimerUII",
    "GDeinitKal",        "GDeinitMutex",     "GDeleteCritSect", "GDeleteFile",      "GDeleteTask",
    "GDeleteTimer",      "GEnsurePathExist", "GEnterCritSectI", "GFindClose",       "GFindFirstFile",
    "GFindNextFile",     "GFloat2StrW",      "GFlushFile",      "GGetCurrentDir",   "GGetCurrentTask",
    "GGetCurrentTaskId", "GGetFilePosition", "GGetFileSize",    "GGetLocalTime",    "GGetModulePath",
    "GGetSysClock",      "GGetSysTime",      "GGetTaskId",      "GInitCritSect",    "GInitKal",
    "GInitMutex",        "GInt2StrA",        "GInt2StrW",       "GIsDirExist",      "GIsFileExist",
    "GLeaveCritSect",    "GMemCmp",          "GMemCpy",         "GMemMove",         "GMemSet",
    "GOpenFile",         "GOpenFileEx",      "GOpenSem",        "GPostMutex",       "GQueryTimerState",
    "GReadFile",         "GReleaseSem",      "GRenameFile",     "GResetTimer",      "GResumeTask",
    "GSeekFile",         "GSetEndOfFile",    "GSetSysTime",     "GSetTaskPriority", "GSleep",
    "GStartTimerI",      "GStopTimer",       "GStr2FloatA",     "GStr2FloatW",      "GStr2HexA",
    "GStr2HexW",         "GStr2IntA",        "GStr2IntExA",     "GStr2IntExW",      "GStr2IntW",
    "GStrCatA",          "GStrCatW",         "GStrChrA",        "GStrChrW",         "GStrCmpA",
    "GStrCmpW",          "GStrCmpiA",        "GStrConv",        "GStrCpyA",         "GStrCpyW",
    "GStrLenA",          "GStrLenW",         "GStrLwrA",        "GStrLwrW",         "GStrNCmpA",
    "GStrNCmpW",         "GStrNCpyA",        "GStrNCpyW",       "GStrStrA",         "GStrStrW",
    "GStrStriA",         "GStrUprA",         "GStrUprW",        "GStrrChrA",        "GStrrChrW",
    "GSuspendTask",      "GWaitMutex",       "GWc2Upr",         "GWcStr2AcStr",     "GWriteFile",
};

// Asks the dynamic loader which object contains GStrLenA, so the tests examine the library this
// process really uses and need no configured path. The result is empty when the loader cannot
// tell, and the callers then fail instead of passing on nothing.
std::string LibraryPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&GStrLenA), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

// The names a shared object of one ELF class defines in its dynamic symbol table (both symbol
// layouts keep st_info in the byte ELF32_ST_BIND and ELF64_ST_BIND read alike).
template <typename Header, typename Section, typename Symbol>
std::set<std::string> DefinedDynamicSymbols(const std::vector<char>& image) {
  // The walk goes from the ELF header to the section table at e_shoff, and from there to the
  // dynamic symbol section. An image too short for a header yields an empty set.
  std::set<std::string> names;
  if (image.size() < sizeof(Header)) return names;
  const auto* header = reinterpret_cast<const Header*>(image.data());
  const auto* sections = reinterpret_cast<const Section*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    // For a symbol section, sh_link is the index of the section holding its strings, and each
    // symbol's st_name is an offset into those strings.
    const char* strings = image.data() + sections[sections[i].sh_link].sh_offset;
    const auto* symbols = reinterpret_cast<const Symbol*>(image.data() + sections[i].sh_offset);
    // The table carries no entry count, so it follows from the section size: 2400 bytes of 24-byte
    // Elf64_Sym entries are 100 symbols.
    for (size_t s = 0; s < sections[i].sh_size / sizeof(Symbol); ++s) {
      const unsigned bind = ELF64_ST_BIND(symbols[s].st_info);
      // Undefined entries are the library's own imports, and local ones cannot be linked against
      // from outside. The reserved entry at index 0 is undefined too and drops out here.
      if (symbols[s].st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
      names.insert(strings + symbols[s].st_name);
    }
  }
  return names;
}

// The library as built for this processor: 64-bit ELF on the host, 32-bit on armhf.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The class byte has index 4, so at least 5 bytes must be there before it is read. A file that
  // could not be opened gives an empty image and ends here as well.
  if (image.size() <= EI_CLASS) return {};
  // The class comes from the file itself and not from the size of a pointer in the test, since the
  // header, section and symbol layouts differ between the two classes.
  if (image[EI_CLASS] == ELFCLASS32) return DefinedDynamicSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(image);
  return DefinedDynamicSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(image);
}

TEST(KalExports, EveryLayerFunctionIsFoundByItsName) {
  // A name entered twice collapses in the set, so the count catches a duplicate as well as a
  // forgotten entry.
  ASSERT_EQ(kLayerNames.size(), 100u);
  const std::string path = LibraryPath();
  // Guards against dladdr having resolved the function to another object, such as the test program
  // itself.
  ASSERT_NE(path.find("kestromkal"), std::string::npos) << path;
  // RTLD_NOLOAD returns a handle only if the library is already loaded, so no second copy can come
  // in. It still adds a reference, which dlclose gives back.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  // dlsym on a handle also searches the library's dependencies, so a hit does not prove that the
  // library itself defines the name. The symbol table comparison in the next test settles that.
  for (const std::string& name : kLayerNames) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  dlclose(library);
}

// The names of one set that the other lacks, for a readable failure.
std::string Missing(const std::set<std::string>& from, const std::set<std::string>& in) {
  // An empty result means that every name of the first set is in the second. The set is sorted, so
  // the text is the same on each run.
  std::string names;
  for (const std::string& name : from) {
    if (!in.count(name)) names += name + " ";
  }
  return names;
}

// The two directions together demand equality: the first reports layer functions that are not
// defined, the second reports symbols that leak out. If the library could not be read, the first
// one lists all the names.
TEST(KalExports, NothingElseIsExported) {
  const std::set<std::string> exported = DefinedDynamicSymbols(LibraryPath());
  EXPECT_EQ(Missing(kLayerNames, exported), "");
  EXPECT_EQ(Missing(exported, kLayerNames), "");
}

}  // namespace
