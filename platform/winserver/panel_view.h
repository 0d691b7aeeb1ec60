// The panel's picture in the desktop window. The window opens at HU_SCALE times the panel's
// 800 x 480 (a whole or fractional factor; 1 unless set); whatever size a person then gives it,
// the picture keeps the panel's aspect, as large as the window allows, in its middle with black
// bars on two sides. A point of the window is the panel's pixel under it.
#pragma once

#include <optional>
#include <string_view>

namespace winserver {

// The factors HU_SCALE may name, so that the window is neither a speck nor beyond any desktop.
inline constexpr double kLeastScale = 0.25;
inline constexpr double kMostScale = 8;

// The factor that the text names ("2", "1.5"); none for any other text or a factor out of range.
std::optional<double> ScaleNamed(std::string_view text);

// Where the picture lies in the window, in the window's pixels.
struct PanelPlace {
  int x = 0, y = 0, width = 0, height = 0;
};
PanelPlace PanelPlaceIn(int windowWidth, int windowHeight);

struct PanelPoint {
  int x = 0, y = 0;
};
// The panel's pixel under the window's point; none beside the picture.
std::optional<PanelPoint> PanelPointAt(const PanelPlace& place, int x, int y);
// The same for a point beside the picture, taken to its nearest edge: where a finger that slid
// off the picture last was.
PanelPoint PanelPointNear(const PanelPlace& place, int x, int y);

}  // namespace winserver
