/*
 * Builds the media module's frames. Each builder lays out a code byte and its values, and Media
 * wraps them in the media command; MediaState alone uses the media-state command instead. Nothing
 * is kept between calls.
 */
#include "MediaFrames.h"

#include "McuWire.h"

namespace mcusim::media {
namespace {

Frame Media(Bytes data) { return Frame{mcu::kMedia, std::move(data)}; }
uint8_t B(int v) { return static_cast<uint8_t>(v); }

}  // namespace

Frame MediaState(bool inserted, uint8_t device) { return Frame{mcu::kMediaState, {inserted, device}}; }
Frame Menu(bool cd) { return Media({0, cd}); }
Frame PlayState(uint8_t state) { return Media({1, state, 0}); }
// 3725 s goes out as 1, 2, 5: hours, minutes, seconds.
Frame Elapsed(int s) { return Media({2, B(s / 3600), B(s / 60 % 60), B(s % 60)}); }

Frame Position(int track, int file, int first, int total, int length) {
  Bytes d{3, B(track)};
  PutWord(d, file);
  PutWord(d, first);
  PutWord(d, total);
  // 0xA5 stands for a time that is not known.
  if (length < 0)
    d.insert(d.end(), {0xA5, 0xA5, 0xA5});
  else
    d.insert(d.end(), {B(length / 3600), B(length / 60 % 60), B(length % 60)});
  // Eleven bytes are filled by now; zeros bring the data to its fixed length of 14.
  d.resize(14, 0);
  return Media(d);
}

Frame RepeatRandom(Playback::Repeat repeat, bool random) {
  // Indexed by the enum's value, so a change to the order of Playback::Repeat must be made here
  // too.
  static constexpr uint8_t kRepeatCodes[] = {2, 4, 5, 3};  // off, one, folder, all
  return Media({5, kRepeatCodes[static_cast<int>(repeat)], B(random ? 15 : 2)});
}

Frame VideoState(uint8_t state) { return Media({6, state}); }
Frame Category(int category) { return Media({7, B(category)}); }
Frame ListStatus(uint8_t status) { return Media({8, status}); }
Frame Loading(bool starts, uint8_t kind) { return Media({9, starts, kind}); }

Frame Folder(const std::string& path) {
  Bytes d{4, 1};
  PutText(d, path);
  return Media(d);
}

// Eight bytes come before the name, so PutText cuts it to 96 UTF-16 units at most.
Frame Item(int row, int number, uint8_t type, bool playing, const std::string& name) {
  Bytes d{4, 2};
  PutWord(d, row);
  PutWord(d, number);
  d.push_back(type);
  d.push_back(playing);
  PutText(d, name);
  return Media(d);
}

Frame Text(uint8_t kind, const std::string& text) {
  Bytes d{4, 3, kind};
  PutText(d, text);
  return Media(d);
}

}  // namespace mcusim::media
