/*
 * Writes small XML files into a temporary device tree, builds skin records from them and checks
 * the parsed fields, the failure paths and the lifetimes. BuildSkinRecord fills a slot such as
 * m_pProbe, and the record's constructor parses its own section. The document behind it,
 * g_pSkinDoc, is shared: another load replaces it, while a record already built keeps its values.
 * A filled slot is returned as it is, so a test that wants a fresh parse must empty it with
 * DeleteSkinRecord first.
 */
#include "skin/skin_doc.h"

#include "hu/trace.h"
#include "platform/testing/temp_device_root.h"
#include "skin/volume_skin.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

// A record of a file of its own, so the tests do not depend on the image.
struct CProbeSkin : public CSkinRecord {
  static constexpr const char* kFile = "\\ResidentFlash2\\app\\UI800480\\probe\\probe.xml";
  static constexpr const char* kSection = "probe";
  // The member initialisers run before this body, so the paths and the position are already zero
  // and the list exists when the parse fills them.
  CProbeSkin() { ParseSkinSection(*this); }
  template <class V>
  void Fields(V& v) {
    v.Image("title", m_szTitle);
    // The run counts from 1: num1 goes to m_aszNum[0] and num3 to m_aszNum[2], so a num0 in the
    // file is not read.
    v.ImageRun("num", 1, m_aszNum);
    v.Image("group/inner", m_szInner);
    v.Position("text", m_ptText);
    v.Buttons(m_lstButtons);
  }
  SkinPath m_szTitle{};
  SkinPath m_aszNum[3]{};
  SkinPath m_szInner{};
  SkinPos m_ptText{};
  CSkinButtonList m_lstButtons;
};

class SkinDoc : public ::testing::Test {
protected:
  // g_pVolumeSkin and g_pSkinDoc outlive the fixture, so what one test left there would reach the
  // next; a volume record still in its slot would keep a new one from being built.
  void TearDown() override {
    DeleteSkinRecord(m_pProbe);
    DeleteSkinRecord(g_pVolumeSkin);
    delete g_pSkinDoc;
    g_pSkinDoc = nullptr;
  }
  void WriteProbe(const std::string& body) {
    m_root.Write("ResidentFlash2/app/UI800480/probe/probe.xml",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?><skin>" + body + "</skin>");
  }

  hu::testing::TempDeviceRoot m_root;
  CProbeSkin* m_pProbe = nullptr;
};

// The wrong title under <other> comes first in the file, so a search not confined to <probe> would
// pick it up.
TEST_F(SkinDoc, RecordIsParsedFromItsSectionThroughTheDevicePath) {
  // Folder names in another letter case than the device path, as on the device's file system.
  m_root.Write("residentflash2/APP/ui800480/PROBE/Probe.XML",
               R"(<skin><other><title>wrong</title></other><probe>
                    <title>\a\title.bmp</title><num1>\a\1.bmp</num1><num3>\a\3.bmp</num3>
                    <num0>never</num0><group><inner>\a\inner.bmp</inner></group>
                    <text LocX="120" LocY="-4"/>
                    <buttons><button><name id="7">go</name></button></buttons>
                  </probe></skin>)");
  ASSERT_NE(BuildSkinRecord(m_pProbe), nullptr);
  EXPECT_STREQ(m_pProbe->m_szTitle, "\\a\\title.bmp");
  EXPECT_STREQ(m_pProbe->m_aszNum[0], "\\a\\1.bmp");
  EXPECT_STREQ(m_pProbe->m_aszNum[1], "");  // num2 missing
  EXPECT_STREQ(m_pProbe->m_aszNum[2], "\\a\\3.bmp");
  EXPECT_STREQ(m_pProbe->m_szInner, "\\a\\inner.bmp");
  EXPECT_EQ(m_pProbe->m_ptText.x, 120);
  EXPECT_EQ(m_pProbe->m_ptText.y, -4);
  ASSERT_EQ(m_pProbe->m_lstButtons.GetSize(), 1);
  EXPECT_EQ(SkinButtonAt(m_pProbe->m_lstButtons, 0)->nID, 7);
}

TEST_F(SkinDoc, FileWithoutTheSectionGivesAnEmptyRecord) {
  // No section at all, an empty section, and one with an empty title and an unrelated element:
  // each still gives a record.
  for (const char* body : {"", "<probe/>", "<probe><title/><buttons2/></probe>"}) {
    WriteProbe(body);
    DeleteSkinRecord(m_pProbe);
    ASSERT_NE(BuildSkinRecord(m_pProbe), nullptr) << body;
    EXPECT_STREQ(m_pProbe->m_szTitle, "") << body;
    EXPECT_EQ(m_pProbe->m_lstButtons.GetSize(), 0) << body;
  }
}

TEST_F(SkinDoc, FileThatDoesNotLoadLeavesTheSlotEmptyAndTraces) {
  hu::trace::StartCapture();
  EXPECT_EQ(BuildSkinRecord(m_pProbe), nullptr);  // missing
  WriteProbe("<probe><title>unclosed</probe>");
  EXPECT_EQ(BuildSkinRecord(m_pProbe), nullptr);  // not well-formed
  const auto traces = hu::trace::TakeCaptured();
  hu::trace::StopCapture();
  // One trace for each failed load; the assertion ends the test before traces[0] is read from an
  // empty list.
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_NE(traces[0].find(u"probe.xml"), std::u16string::npos);
  // The failed document still replaced the one before it.
  ASSERT_NE(g_pSkinDoc, nullptr);
  EXPECT_EQ(g_pSkinDoc->RootElement(), nullptr);
  EXPECT_EQ(FindSkinSection("probe"), nullptr);
}

// Beyond the bounds a document is refused like a malformed one, before the parser walks it.
TEST_F(SkinDoc, DocumentsTooDeepOrTooLargeAreRefusedLikeMalformedOnes) {
  const std::string prefix = "<?xml version=\"1.0\" encoding=\"utf-8\"?><skin>", suffix = "</skin>";
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<probe>";
    for (int i = 0; i < levels; ++i) text += "</probe>";
    return text;
  };
  // A comment fills the file up to `size` bytes.
  auto filled = [&](size_t size) {
    // The body ends in an empty comment: its closing three bytes are cut off, spaces go in and the
    // comment is closed again. Subtracting prefix and suffix, which must match what WriteProbe
    // adds, makes the file exactly `size` bytes.
    const std::string body = "<probe><title>\\t.bmp</title></probe><!---->";
    return body.substr(0, body.size() - 3) + std::string(size - prefix.size() - body.size() - suffix.size(), ' ') +
           "-->";
  };
  const struct {
    std::string body;
    bool builds;
  } cases[] = {
      {nested(63), true},  // 64 levels with the root
      {nested(64), false}, {nested(40000), false}, {filled(1024 * 1024), true}, {filled(1024 * 1024 + 1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.size());
    WriteProbe(c.body);
    DeleteSkinRecord(m_pProbe);
    EXPECT_EQ(BuildSkinRecord(m_pProbe) != nullptr, c.builds);
    if (!c.builds) { EXPECT_EQ(g_pSkinDoc->RootElement(), nullptr); }
  }
}

TEST_F(SkinDoc, BuiltRecordIsKeptAndLaterLoadsDoNotChangeIt) {
  WriteProbe(R"(<probe><title>\first.bmp</title></probe>)");
  CProbeSkin* first = BuildSkinRecord(m_pProbe);
  m_root.Write("ResidentFlash2/app/UI800480/volume/volume.xml",
               R"(<skin><volume><volumn>\v.bmp</volumn><num9>\9.bmp</num9></volume></skin>)");
  ASSERT_NE(BuildSkinRecord(g_pVolumeSkin), nullptr);
  EXPECT_STREQ(g_pVolumeSkin->m_szVolumn, "\\v.bmp");
  EXPECT_STREQ(g_pVolumeSkin->m_aszNum[9], "\\9.bmp");
  EXPECT_EQ(FindSkinSection("probe"), nullptr);  // the shared document now holds volume.xml

  WriteProbe(R"(<probe><title>\second.bmp</title></probe>)");
  // m_pProbe is still set, so \second.bmp is not parsed into it.
  EXPECT_EQ(BuildSkinRecord(m_pProbe), first);
  EXPECT_STREQ(first->m_szTitle, "\\first.bmp");
}

}  // namespace
