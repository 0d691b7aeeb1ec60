// Helpers of the phone-book tests: a private device root, exact-size copies of text so that the
// sanitizers see any read past a card, and managers emptied between tests.
#pragma once

#include "bt/include/GPBMgr.h"
#include "bt/include/GVCardParser.h"
#include "hu/device_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace pbtest {

// A fresh device root for one test, removed afterwards.
class DeviceRootTest : public ::testing::Test {
protected:
  void SetUp() override {
    char szTemplate[] = "/tmp/bt_local_XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    m_root = szTemplate;
    hu::SetDeviceRoot(m_root.string());
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }

  std::string ReadDeviceFile(const char16_t* pszPath) const {
    std::ifstream in(hu::HostPath(std::u16string(pszPath)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteDeviceFile(const char16_t* pszPath, std::string_view bytes) const {
    std::string host = hu::HostPath(std::u16string(pszPath));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path m_root;
};

// Parses `text` from a heap block of exactly its size.
inline uint32_t ParseExact(std::string_view text, GPBMgrCommon& mgr) {
  std::unique_ptr<char[]> copy(new char[text.size() ? text.size() : 1]);
  std::copy(text.begin(), text.end(), copy.get());
  GVCardParser parser;
  return parser.Parse(copy.get(), static_cast<uint32_t>(text.size()), &mgr);
}

inline std::u16string Text(const char16_t* psz) { return psz ? std::u16string(psz) : std::u16string(u"(null)"); }

}  // namespace pbtest
