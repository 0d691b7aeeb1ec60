/*
 * Loads four label texts from the language library and joins them with MCU texts into display
 * lines. The line builders fetch a label through Label and use a built-in text when it is null, so
 * they work before LoadMediaLabels and after FreeMediaLabels. McuTextLength gives the bound for
 * reading an MCU text, both when a line is built and when two texts are compared.
 */
#include "MediaLabels.h"

#include <language.h>

CMediaLabels* g_pMediaLabels = nullptr;

namespace {

// Indexed by MediaLabel like kBuiltIn below, so both tables must keep the enum's order: song,
// artist, no name, album.
constexpr const char* kKeys[MEDIA_LABEL_COUNT] = {"music", "musician", "unknow", "album"};
// What a line says when the language has no label for it.
constexpr const char16_t* kBuiltIn[MEDIA_LABEL_COUNT] = {u"歌曲名", u"艺术家", u"未知", u"专  辑"};

LPCWSTR Label(MediaLabel label) { return g_pMediaLabels ? g_pMediaLabels->Get(label) : nullptr; }

}  // namespace

CMediaLabels::CMediaLabels() {
  for (int i = 0; i < MEDIA_LABEL_COUNT; ++i) m_apszText[i].reset(GetLanCharacter("dvdman", kKeys[i]));
}

void LoadMediaLabels() {
  // Frees an earlier set first, so loading twice does not leak it.
  FreeMediaLabels();
  g_pMediaLabels = new CMediaLabels;
}

void FreeMediaLabels() {
  delete g_pMediaLabels;
  g_pMediaLabels = nullptr;
}

int McuTextLength(LPCWSTR text) {
  int n = 0;
  while (text && n < MCU_TEXT_CHARS && text[n]) ++n;
  return n;
}

BOOL SameMcuText(LPCWSTR a, LPCWSTR b) {
  const int n = McuTextLength(a);
  // Equal lengths are required first, so wcsncmp never runs past either text. A null text has
  // length 0 and therefore equals an empty one.
  return n == McuTextLength(b) && (n == 0 || wcsncmp(a, b, static_cast<size_t>(n)) == 0);
}

void BuildMediaLine(LPWSTR line, int chars, MediaLabel label, LPCWSTR text) {
  if (chars <= 0) return;
  const LPCWSTR name = Label(label);
  const int length = McuTextLength(text);
  if (length == 0) {
    const LPCWSTR noName = Label(MEDIA_LABEL_NONAME);
    // One missing label switches the whole line to the built-in texts, so a line never mixes both
    // sources.
    if (name && noName) {
      swprintf(line, static_cast<size_t>(chars), u"%s:%s", name, noName);
    } else {
      swprintf(line, static_cast<size_t>(chars), u"%s:%s", kBuiltIn[label], kBuiltIn[MEDIA_LABEL_NONAME]);
    }
    return;
  }
  // The precision stops the read after length characters, so a text that fills its 255 characters
  // needs no terminator.
  swprintf(line, static_cast<size_t>(chars), u"%s:%.*s", name ? name : kBuiltIn[label], length, text);
}

void BuildTrackLine(LPWSTR line, int chars, int track) {
  if (chars <= 0) return;
  const LPCWSTR song = Label(MEDIA_LABEL_SONG);
  swprintf(line, static_cast<size_t>(chars), u"%s:Track%02d", song ? song : kBuiltIn[MEDIA_LABEL_SONG], track);
}

void BuildCdStartTexts(MediaTexts& texts) {
  const LPCWSTR song = Label(MEDIA_LABEL_SONG);
  swprintf(texts.szTitle, MEDIA_LINE_CHARS, u"%s:Track0", song ? song : kBuiltIn[MEDIA_LABEL_SONG]);
  const LPCWSTR artist = Label(MEDIA_LABEL_ARTIST);
  const LPCWSTR album = Label(MEDIA_LABEL_ALBUM);
  const LPCWSTR noName = Label(MEDIA_LABEL_NONAME);
  if (artist && noName) {
    swprintf(texts.szArtist, MEDIA_LINE_CHARS, u"%s:%s", artist, noName);
  } else {
    lstrcpynW(texts.szArtist, u" 艺术家:未知", MEDIA_LINE_CHARS);
  }
  if (album && noName) {
    swprintf(texts.szAlbum, MEDIA_LINE_CHARS, u"%s:%s", album, noName);
  } else {
    lstrcpynW(texts.szAlbum, u" 专辑:未知", MEDIA_LINE_CHARS);
  }
}

void ApplyMediaText(MediaTexts& texts, const McuMediaTextRecord& text) {
  switch (text.bKind) {
    case 2: BuildMediaLine(texts.szArtist, MEDIA_LABEL_ARTIST, text.szText); break;
    case 3: BuildMediaLine(texts.szAlbum, MEDIA_LABEL_ALBUM, text.szText); break;
    case 255:
      // The empty text sends BuildMediaLine into its no-name branch.
      BuildMediaLine(texts.szArtist, MEDIA_LABEL_ARTIST, u"");
      BuildMediaLine(texts.szAlbum, MEDIA_LABEL_ALBUM, u"");
      break;
    default: break;
  }
}
