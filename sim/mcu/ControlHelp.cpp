/*
 * Supplies the help text of the control commands as fixed strings. Nothing here parses a command:
 * handlers such as AudioModel::OnControl and DiscModel::OnControl match the words themselves, so a
 * changed command or range has to be edited in both places. For example, the 0..40 given for
 * volume repeats kMaxVolume, which this table does not read.
 */
#include "ControlHelp.h"

namespace mcusim {

// The lines come out in the order written here, grouped by their first word, which is also the
// word the handlers test first. Some commands have no second column, so code that splits a line at
// the double blank must accept a line without one.
std::span<const char* const> ControlCommands() {
  // Each line: the command's words and arguments, then after two blanks or more what it does.
  static constexpr const char* kCommands[] = {
      "state                             mode, volume, mute, phone, source, reverse, power, backlight",
      "mode N                            enter mode N (one the shell shows: 1 home, 2 radio, 6 disc, ...)",
      "key SRC KEY [VALUE...]            a key frame as if the shell had sent it (each 0..255; 1 13 is home)",
      "frame HEX...                      any bytes to the shell, malformed ones too",
      "log [COUNT]                       the last COUNT frames on the serial line (20), both ways",
      "power on|off",
      "reverse on|off",
      "backlight on|off",
      "time                              the MCU's date and time",
      "time query                        ask the shell for its time",
      "volume N                          0..40",
      "volume up|down                    one step, as the car's volume keys",
      "mute on|off",
      "loudness on|off",
      "settings INDEX VALUE              byte INDEX (1..27) of the settings block",
      "audio page                        the MCU's own audio key",
      "audio state",
      "radio freq F                      FM 8750..10800, AM 531..1602",
      "radio band B                      0..4: FM1, FM2, FM3, AM1, AM2",
      "radio stereo 0|1",
      "radio local 0|1",
      "radio pilot 0|1                   the station on the current frequency is heard in stereo",
      "radio preset N F                  preset N (1..6) of the current band",
      "radio stations [F[m][w]...]       the stations on the air (m mono, w weak)",
      "radio state",
      "disc load N|dvd [N]|FILE          an audio CD of N tracks, a DVD, a data disc from a scenario file",
      "disc eject",
      "disc track N",
      "disc text artist|album TEXT",
      "disc state",
      "usb load FILE                     a stick with the files of a scenario file (data/mcusim/usb.txt)",
      "usb insert",
      "usb remove",
      "usb state",
      "sd load FILE                      a card with the files of a scenario file (data/mcusim/sd.txt)",
      "sd insert",
      "sd remove",
      "sd state",
      "ipod load FILE                    the iPod's library from a scenario file (data/mcusim/ipod.txt)",
      "ipod connect",
      "ipod disconnect",
      "ipod state",
      "video signal 0|1                  the input of the shown mode has a picture",
      "video tv 0|1",
      "video avin 0|1",
      "video state",
      "wheel press K                     a steering-wheel key 1..255",
      "wheel clear CODE                  the MCU forgets the key of a function",
      "wheel state",
  };
  // The array is static, so the span stays valid after the return; a plain local array would leave
  // it dangling. The span takes its length from the array, so a new line needs no count changed.
  return kCommands;
}

}  // namespace mcusim
