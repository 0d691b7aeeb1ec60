/*
 * Stores and reads the tests' registry as registry.txt under Root(); a missing file reads as an
 * empty string.
 */
#include "system_fixture.h"

#include <fstream>

namespace system_test {

void SystemFixture::WriteRegistry(const std::string& text) { std::ofstream(Root() / "registry.txt") << text; }

std::string SystemFixture::Registry() const {
  std::ifstream in(Root() / "registry.txt");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace system_test
