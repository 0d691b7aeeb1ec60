/*
 * Converts between window and panel coordinates without keeping state. PanelPlaceIn fits the
 * picture into a window size, and the point functions use that place to turn a window point into a
 * panel pixel, so the place must be computed anew when the window's size changes.
 */
#include "panel_view.h"

#include "hu/screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace winserver {

using hu::screen::kHeight;
using hu::screen::kWidth;

std::optional<double> ScaleNamed(std::string_view text) {
  double scale = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, scale, std::chars_format::fixed);
  // Text left over, as in "2x" or "1e1", is refused; the negated range test also refuses NaN,
  // which fails both comparisons.
  if (error != std::errc() || stop != end || !(scale >= kLeastScale && scale <= kMostScale)) return std::nullopt;
  return scale;
}

PanelPlace PanelPlaceIn(int windowWidth, int windowHeight) {
  // The side that fills the window sets the size; the other follows the panel's aspect.
  PanelPlace place;
  // Compares the aspects by cross-multiplying, in 64 bits against overflow. For an 800 x 480
  // panel, a 1000 x 480 window gives 480000 > 384000, so the height fills it: 800 wide at x 100.
  if (int64_t{windowWidth} * kHeight <= int64_t{windowHeight} * kWidth) {
    place.width = windowWidth;
    place.height = static_cast<int>(std::lround(double(windowWidth) * kHeight / kWidth));
  } else {
    place.height = windowHeight;
    place.width = static_cast<int>(std::lround(double(windowHeight) * kWidth / kHeight));
  }
  place.x = (windowWidth - place.width) / 2;
  place.y = (windowHeight - place.height) / 2;
  return place;
}

std::optional<PanelPoint> PanelPointAt(const PanelPlace& place, int x, int y) {
  // The right and bottom edges are exclusive: a picture 800 wide at x 100 ends at 899.
  if (x < place.x || y < place.y || x >= place.x + place.width || y >= place.y + place.height) return std::nullopt;
  return PanelPointNear(place, x, y);
}

PanelPoint PanelPointNear(const PanelPlace& place, int x, int y) {
  // An empty picture yields point 0, 0; the clamps and divisions below need a size of at least 1.
  if (place.width <= 0 || place.height <= 0) return {};
  const int64_t inX = std::clamp(x - place.x, 0, place.width - 1);
  const int64_t inY = std::clamp(y - place.y, 0, place.height - 1);
  // Clamping to width - 1 keeps the result on the panel: in a picture 1600 wide, 1599 * 800 / 1600
  // gives 799.
  return {static_cast<int>(inX * kWidth / place.width), static_cast<int>(inY * kHeight / place.height)};
}

}  // namespace winserver
