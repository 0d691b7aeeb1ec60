#include "skin_doc.h"

#include <cstdio>

#include <tinyxml.h>

#include "hu/device_path.h"
#include "windows.h"

TiXmlDocument* g_pSkinDoc = nullptr;

BOOL LoadSkinDoc(const char* devicePath) {
  delete g_pSkinDoc;
  g_pSkinDoc = new TiXmlDocument(devicePath);
  FILE* file = hu::OpenDeviceFile(devicePath, "rb");
  const bool loaded = file && g_pSkinDoc->LoadFile(file, TIXML_ENCODING_UTF8);
  if (file) fclose(file);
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
