// The test pictures the panel shows for the car's video path while the MCU's video switch puts a
// source on it (docs/devices.md): drawn here, so that a person, a screenshot and a test can tell
// at a glance which source it is.
#pragma once

#include "hu/surface.h"

#include <optional>
#include <string_view>

namespace winserver {

enum class VideoSource { kNone, kCamera, kTv, kAvIn, kDvd };

// The word of the MCU's video switch ("none", "camera", "tv", "avin", "dvd"); nothing for another.
std::optional<VideoSource> VideoSourceNamed(std::string_view word);

// The source's picture, the size of the screen; an empty surface for kNone.
hu::Surface VideoPicture(VideoSource source);

}  // namespace winserver
