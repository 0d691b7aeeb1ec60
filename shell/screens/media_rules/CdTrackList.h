// The CD screen's list: one record per track of the disc, named from the track count alone.
//
// An audio CD holds at most 99 tracks; the track report's count is a 16-bit field, so a count
// beyond that is taken as 99 rather than building (and drawing, inside the MCU's sent message)
// tens of thousands of records.
#pragma once

#include "shell/core/mcu/McuRecords.h"

#include <vector>

#define CD_MAX_TRACKS 99
#define CD_TRACK_TYPE 20

class CCdTrackList {
public:
  // A count of the track report as the list takes it: at most 99.
  static int CapCount(int count);

  // One record per track 1..count (count held to 99), the current track's marked playing.
  void Build(int count, int current);
  void Clear() { m_records.clear(); }
  // Marks the track (1-based) playing and every other one not.
  void MarkPlaying(int track);

  int Count() const { return static_cast<int>(m_records.size()); }
  // The record at index 0..Count()-1.
  const MediaItemRecord& At(int index) const { return m_records[static_cast<size_t>(index)]; }

private:
  std::vector<MediaItemRecord> m_records;
};
