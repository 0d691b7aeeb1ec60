// The media labels (song, artist, no name, album) that the media browser loads and that the CD
// screen, the now-playing page and the browser put before the texts the MCU reports, and the
// lines built from them.
//
// The lines have fixed room (260 characters in the texts handed to a now-playing page, 255 for its
// title): a label and an MCU text of up to 254 characters do not always fit, so every line is cut
// to its room, never written past it. MCU texts are read up to their room even without a
// terminator.
#pragma once

#include <windows.h>
#include "shell/core/mcu/McuRecords.h"

#include <memory>

enum MediaLabel { MEDIA_LABEL_SONG, MEDIA_LABEL_ARTIST, MEDIA_LABEL_NONAME, MEDIA_LABEL_ALBUM, MEDIA_LABEL_COUNT };

class CMediaLabels {
public:
  // From the language library, section "dvdman"; a missing key leaves its label NULL.
  CMediaLabels();
  // NULL when the language has no such text.
  LPCWSTR Get(MediaLabel label) const { return m_apszText[label].get(); }

private:
  std::unique_ptr<WCHAR[]> m_apszText[MEDIA_LABEL_COUNT];
};

// NULL until the media browser is built and after it is destroyed; the lines then use the
// built-in texts.
extern CMediaLabels* g_pMediaLabels;

void LoadMediaLabels();
void FreeMediaLabels();

#define MEDIA_LINE_CHARS 260   // a line of the texts handed to a now-playing page
#define MEDIA_TITLE_CHARS 255  // the title line a now-playing page keeps
#define MCU_TEXT_CHARS 255     // an MCU text's room in its record

// The three lines a screen hands to the now-playing page it creates.
struct MediaTexts {
  WCHAR szTitle[MEDIA_LINE_CHARS];
  WCHAR szArtist[MEDIA_LINE_CHARS];
  WCHAR szAlbum[MEDIA_LINE_CHARS];
};

// "label:text", or with the label missing the built-in one ("歌曲名", "艺术家", "专  辑" for the
// song, artist and album). An empty text gives "label:no-name label", or the built-in line
// ending in "未知" when either label is missing. text is read up to MCU_TEXT_CHARS characters.
// Cut to the room of line (chars characters with the terminator).
void BuildMediaLine(LPWSTR line, int chars, MediaLabel label, LPCWSTR text);
template <size_t N>
void BuildMediaLine(WCHAR (&line)[N], MediaLabel label, LPCWSTR text) {
  BuildMediaLine(line, static_cast<int>(N), label, text);
}

// "label:Track%02d", or "歌曲名:Track%02d" without the song label.
void BuildTrackLine(LPWSTR line, int chars, int track);
template <size_t N>
void BuildTrackLine(WCHAR (&line)[N], int track) {
  BuildTrackLine(line, static_cast<int>(N), track);
}

// The CD screen's lines before any track played: "label:Track0" (one digit), and artist and album as
// "label:no-name label", or the built-in " 艺术家:未知" and " 专辑:未知" (with their leading blank).
void BuildCdStartTexts(MediaTexts& texts);

// A text report of the media module into the lines handed to a now-playing page: kind 2 the
// artist, 3 the album, 255 both back to "unknown"; other kinds change nothing. The lines reach
// only a now-playing page made afterwards.
void ApplyMediaText(MediaTexts& texts, const McuMediaTextRecord& text);

// The characters of an MCU text up to its terminator, at most MCU_TEXT_CHARS.
int McuTextLength(LPCWSTR text);
// Two MCU texts compare equal over their first MCU_TEXT_CHARS characters.
BOOL SameMcuText(LPCWSTR a, LPCWSTR b);
