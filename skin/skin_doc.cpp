#include "skin_doc.h"

#include <windows.h>
#include "hu/device_path.h"
#include "xml_nesting.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

TiXmlDocument* g_pSkinDoc = nullptr;

namespace {

// Skin files hold a few kilobytes nested a few levels deep. The bounds leave room for any skin
// and keep a file from outside from exhausting the memory or the recursive parser's stack.
constexpr size_t kMaxSkinFileBytes = 1024 * 1024;
constexpr int kMaxSkinNesting = 64;

// The file's text, when it lies within the bounds.
bool ReadSkinText(const char* devicePath, std::string& text) {
  FILE* file = hu::OpenDeviceFile(devicePath, "rb");
  if (!file) return false;
  char chunk[16 * 1024];
  bool within = true;
  for (size_t n; within && (n = fread(chunk, 1, sizeof chunk, file)) > 0;) {
    within = text.size() + n <= kMaxSkinFileBytes;
    if (within) text.append(chunk, n);
  }
  within = within && !ferror(file);
  fclose(file);
  if (!within) return false;
  const auto nesting = XmlNestingDepth(text);
  return nesting && *nesting <= kMaxSkinNesting;
}

// The parser reads the text that was checked, not the file again, which may have changed since.
bool ParseSkinText(TiXmlDocument& doc, std::string& text) {
  FILE* memory = fmemopen(text.data(), text.size(), "rb");
  if (!memory) return false;
  const bool parsed = doc.LoadFile(memory, TIXML_ENCODING_UTF8);
  fclose(memory);
  return parsed;
}

}  // namespace

BOOL LoadSkinDoc(const char* devicePath) {
  delete g_pSkinDoc;
  g_pSkinDoc = new TiXmlDocument(devicePath);
  std::string text;
  const bool loaded = ReadSkinText(devicePath, text) && ParseSkinText(*g_pSkinDoc, text);
  if (!loaded) {
    // The parser keeps what it read before the fault; a failed file must not lend its pieces
    // to whoever looks in the shared document next.
    g_pSkinDoc->Clear();
    WCHAR trace[300];
    wsprintfW(trace, u"-----skin file not loaded: %S\r\n", devicePath);
    OutputDebugStringW(trace);
  }
  return loaded ? TRUE : FALSE;
}

const TiXmlElement* SkinDocRoot() { return g_pSkinDoc ? g_pSkinDoc->RootElement() : nullptr; }

const TiXmlElement* FindSkinSection(const char* name) {
  const TiXmlElement* root = SkinDocRoot();
  return root ? root->FirstChildElement(name) : nullptr;
}
