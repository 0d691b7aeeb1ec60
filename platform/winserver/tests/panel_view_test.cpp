// The panel's picture in the desktop window: the factors HU_SCALE names, where the picture lies
// in a window of any size, and the panel's pixel under a point of the window.
#include "platform/winserver/panel_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using winserver::PanelPlace;
using winserver::PanelPlaceIn;
using winserver::PanelPointAt;
using winserver::PanelPointNear;
using winserver::ScaleNamed;

TEST(PanelView, ScaleIsAWholeOrFractionalFactorInRange) {
  // Both ends of the range, 0.25 and 8, are themselves taken. All these factors are exact in
  // binary, so comparing doubles with EXPECT_EQ holds.
  const std::pair<const char*, double> taken[] = {{"1", 1},       {"2", 2}, {"1.5", 1.5},
                                                  {"0.25", 0.25}, {"8", 8}, {"3.", 3}};
  for (const auto& [text, scale] : taken) EXPECT_EQ(ScaleNamed(text), std::optional<double>(scale)) << text;
  // The whole text must be the number: "2x" has a tail and " 2" a leading space. 0.2 and 8.5 lie
  // just outside the range.
  for (const char* refused : {"", "0", "-1", "0.2", "8.5", "abc", "2x", " 2", "1,5", "nan", "inf", "1e1"})
    EXPECT_EQ(ScaleNamed(refused), std::nullopt) << refused;
}

TEST(PanelView, ThePictureKeepsThePanelsAspectInTheMiddleOfAnyWindow) {
  struct Case {
    int width, height;
    PanelPlace place;
  };
  // The tighter side sets the size and the spare room is halved: 1000 wide gives 1000 * 480 / 800
  // = 600 high, leaving (960 - 600) / 2 = 180 above. At 1201 the odd spare pixel halves to 0. At
  // 801 the height of 480.6 becomes 481, so sizes are not simply cut down.
  const Case cases[] = {
      {800, 480, {0, 0, 800, 480}},    {1600, 960, {0, 0, 1600, 960}},
      {1200, 720, {0, 0, 1200, 720}},  {1000, 960, {0, 180, 1000, 600}},
      {1600, 480, {400, 0, 800, 480}}, {1201, 720, {0, 0, 1200, 720}},
      {801, 481, {0, 0, 801, 481}},    {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const PanelPlace place = PanelPlaceIn(c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(place.x, c.place.x);
    EXPECT_EQ(place.y, c.place.y);
    EXPECT_EQ(place.width, c.place.width);
    EXPECT_EQ(place.height, c.place.height);
  }
}

TEST(PanelView, APointIsThePanelsPixelUnderItAndBesideThePictureNone) {
  struct Case {
    int width, height;  // the window's
    int x, y;           // the point in it
    std::optional<std::pair<int, int>> panel;
  };
  // Window pixels are scaled back and rounded down: 851 / 2 = 425.5 gives 425. The picture's far
  // edges are exclusive: at 1000x960 it covers rows 180 to 779, so 780 has no pixel. An empty
  // window has none even at its origin.
  const Case cases[] = {
      {800, 480, 0, 0, {{0, 0}}},           {800, 480, 799, 479, {{799, 479}}},  {800, 480, 800, 10, std::nullopt},
      {1600, 960, 850, 888, {{425, 444}}},  {1600, 960, 851, 889, {{425, 444}}}, {1600, 960, 1599, 959, {{799, 479}}},
      {1200, 720, 1199, 719, {{799, 479}}}, {1200, 720, 600, 360, {{400, 240}}}, {1000, 960, 0, 180, {{0, 0}}},
      {1000, 960, 999, 779, {{799, 479}}},  {1000, 960, 500, 179, std::nullopt}, {1000, 960, 500, 780, std::nullopt},
      {1600, 480, 399, 100, std::nullopt},  {1600, 480, 400, 100, {{0, 100}}},   {0, 0, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    const auto point = PanelPointAt(PanelPlaceIn(c.width, c.height), c.x, c.y);
    // ASSERT ends the test here on a mismatch, since reading an empty optional below would be
    // undefined.
    ASSERT_EQ(point.has_value(), c.panel.has_value());
    if (!point) continue;
    EXPECT_EQ(point->x, c.panel->first);
    EXPECT_EQ(point->y, c.panel->second);
  }
}

// A finger that slid off the picture is at its nearest edge.
TEST(PanelView, APointBesideThePictureIsNearestToItsEdge) {
  const PanelPlace place = PanelPlaceIn(1000, 960);  // 1000 x 600 at (0, 180)
  // Each axis is clamped on its own: at (500, 0) only y is outside, so x still maps to 500 * 800 /
  // 1000 = 400.
  const std::pair<std::pair<int, int>, std::pair<int, int>> cases[] = {
      {{-50, 100}, {0, 0}}, {{2000, 2000}, {799, 479}}, {{500, 0}, {400, 0}}, {{500, 900}, {400, 479}}};
  for (const auto& [at, panel] : cases) {
    const winserver::PanelPoint point = PanelPointNear(place, at.first, at.second);
    EXPECT_EQ(point.x, panel.first) << at.first << "," << at.second;
    EXPECT_EQ(point.y, panel.second) << at.first << "," << at.second;
  }
}

}  // namespace
