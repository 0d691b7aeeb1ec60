// The keys of the media source (key frames {6, key, values...}) that the CD screen, the
// now-playing page, the media browser and the number pad send.
#pragma once

#define MCU_MEDIA_KEY_PAGEUP '0'
#define MCU_MEDIA_KEY_PAGEDOWN '1'
#define MCU_MEDIA_KEY_MUSIC '2'    // the category tabs '2'..'5' in the skin's order
#define MCU_MEDIA_KEY_ROW '9'      // {6, '9', row 0..5}
#define MCU_MEDIA_KEY_NUMBER 0x36  // {6, '6', high, low}: play track or entry n
#define MCU_MEDIA_KEY_CLOSED 0x38  // the now-playing page was closed
#define MCU_MEDIA_KEY_SEEK 0x3B    // {6, 0x3B, hours, minutes, seconds}
#define MCU_MEDIA_KEY_INFO 0x40    // the media module reports what it shows again
#define MCU_MEDIA_KEY_STOP 10
#define MCU_MEDIA_KEY_PLAYPAUSE 11
#define MCU_MEDIA_KEY_PREV 12
#define MCU_MEDIA_KEY_NEXT 13
#define MCU_MEDIA_KEY_REWIND 14
#define MCU_MEDIA_KEY_FORWARD 15
#define MCU_MEDIA_KEY_REPEAT 16
#define MCU_MEDIA_KEY_RANDOM 17
