// The media module's frames to the shell (command 0x49 and the media-state command), shared by
// the disc, USB and SD.
#pragma once

#include "McuFrames.h"
#include "Playback.h"

#include <cstdint>
#include <string>

namespace mcusim::media {

// What the video screen shows for a medium (code 6): the main window brings the video screen up
// for file video, a picture and disc video.
inline constexpr uint8_t kNoVideo = 0, kFileVideo = 17, kPicture = 18, kDiscVideo = 19;
// Item types of list rows (code 4/2).
inline constexpr uint8_t kFolderType = 16;
// List statuses (code 8): a further page follows, the last page, no music, pictures or video.
inline constexpr uint8_t kMorePages = 1, kLastPage = 2, kNoMusic = 3, kNoPictures = 4, kNoVideos = 5;

Frame MediaState(bool inserted, uint8_t device);
// The shell enters the media list (mode 42) or the CD screen (mode 43).
Frame Menu(bool cd);
Frame PlayState(uint8_t state);
Frame Elapsed(int seconds);
// Track or file information: track (0 for files), the playing file's number in the list (0xFFFF
// none), the first row's index, the list's total, the playing track's length (< 0 unknown).
Frame Position(int track, int file, int first, int total, int lengthSeconds);
Frame RepeatRandom(Playback::Repeat repeat, bool random);
Frame VideoState(uint8_t state);
Frame Category(int category);
Frame ListStatus(uint8_t status);
Frame Loading(bool starts, uint8_t kind);
Frame Folder(const std::string& path);
Frame Item(int row, int number, uint8_t type, bool playing, const std::string& name);
// Texts of the playing track: 2 artist, 3 album, 255 none of them known.
Frame Text(uint8_t kind, const std::string& text);

}  // namespace mcusim::media
