/*
 * Builds a disc's track records from a count alone and later moves the playing mark among them, so
 * Build has to run before MarkPlaying has anything to mark.
 */
#include "CdTrackList.h"

#include <algorithm>
#include <iterator>

int CCdTrackList::CapCount(int count) { return std::clamp(count, 0, CD_MAX_TRACKS); }

void CCdTrackList::Build(int count, int current) {
  m_records.assign(static_cast<size_t>(CapCount(count)), MediaItemRecord{});
  for (int i = 0; i < Count(); ++i) {
    MediaItemRecord& record = m_records[static_cast<size_t>(i)];
    record.wFileIndex = static_cast<WORD>(i + 1);
    record.bType = CD_TRACK_TYPE;
    // A current track of 0 or beyond the count marks no record.
    record.bPlaying = i + 1 == current;
    swprintf(record.szName, std::size(record.szName), u"Track %02d", i + 1);
  }
}

void CCdTrackList::MarkPlaying(int track) {
  for (int i = 0; i < Count(); ++i) m_records[static_cast<size_t>(i)].bPlaying = i + 1 == track;
}
