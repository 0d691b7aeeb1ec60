// The system screens alone, headless (ScreenFixture): the registry they read and write.
#pragma once

#include "ScreenFixture.h"

#include <string>

namespace system_test {

using namespace screen_test;

class SystemFixture : public ScreenFixture {
protected:
  // Writes a line of registry text under the key (the registry file is rewritten whole).
  void WriteRegistry(const std::string& text);
  std::string Registry() const;

  // The composed screen's pixel is the colour.
  static bool Shows(int x, int y, COLORREF color) { return At(x, y) == Pixel(color); }
};

}  // namespace system_test
