/*
 * Checks how button elements, button lists and the font element are parsed, using small XML texts
 * in place of skin files. Section owns the parsed document, so it has to outlive the elements
 * taken from it. The button cases start from a zeroed record and compare what the parser filled
 * in, while the font cases look at the global sizes and colours, which their fixture sets back to
 * 0 around each test.
 */
#include "skin/skin_button.h"
#include "skin/skin_font.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <string>

namespace {

// A section element parsed from text, as a skin file would hold it.
class Section {
public:
  explicit Section(const std::string& xml) {
    m_doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // Malformed XML in a case is reported here, so that it is not mistaken for a parser result.
    EXPECT_FALSE(m_doc.Error()) << m_doc.ErrorDesc();
  }
  const TiXmlElement* Root() const { return m_doc.RootElement(); }

private:
  TiXmlDocument m_doc;
};

// The record is returned by value, so the result stays usable after the document is destroyed on
// return.
SkinButton ParseOne(const std::string& nameAttributes, const std::string& rest = "") {
  Section button("<button><name " + nameAttributes + ">ok</name>" + rest + "</button>");
  SkinButton rec{};
  ParseSkinButton(button.Root(), &rec);
  return rec;
}

TEST(SkinButton, RectangleFollowsTheAttributesThatArePresent) {
  struct Case {
    const char* attributes;
    RECT expected;
  };
  // The last row shows that a height that is present but unreadable differs from a missing one:
  // "x" reads 0, so bottom equals top at -5, whereas a missing height takes the width. Its right
  // edge is 7 + 12 = 19.
  const Case cases[] = {
      {R"(LocX="10" LocY="20" width="40" height="30")", {10, 20, 50, 50}},
      {R"(LocX="10" LocY="20" width="40")", {10, 20, 50, 60}},  // square without a height
      {R"(LocX="10" LocY="20")", {10, 20, 0, 20}},              // no width: right 0, no height
      {R"(LocX="10" LocY="20" height="30")", {10, 20, 0, 50}},
      {R"(LocY="20" width="40" height="30")", {0, 20, 40, 50}},                // missing LocX counts as 0
      {R"(LocX="10" width="40" height="30")", {10, 0, 50, 30}},                // missing LocY counts as 0
      {R"(LocX=" 7px" LocY="-5" width="12abc" height="x")", {7, -5, 19, -5}},  // atol's reading
  };
  for (const Case& c : cases) {
    const SkinButton rec = ParseOne(c.attributes);
    EXPECT_EQ(rec.rc.left, c.expected.left) << c.attributes;
    EXPECT_EQ(rec.rc.top, c.expected.top) << c.attributes;
    EXPECT_EQ(rec.rc.right, c.expected.right) << c.attributes;
    EXPECT_EQ(rec.rc.bottom, c.expected.bottom) << c.attributes;
  }
}

TEST(SkinButton, HugeNumbersAreHeldWithinBoundsInsteadOfOverflowing) {
  const SkinButton rec =
      ParseOne(R"(LocX="99999999999999999999" LocY="-99999999999999999999" width="2147483647" id="4294967296")");
  // Each number is held at the limit before the edges are added, so right is 1000000 + 1000000.
  // The id is 2 to the 32nd, which would become 0 if it were merely cut to 32 bits.
  EXPECT_EQ(rec.rc.left, 1000000);
  EXPECT_EQ(rec.rc.top, -1000000);
  EXPECT_EQ(rec.rc.right, 2000000);
  EXPECT_EQ(rec.nID, 1000000);
}

TEST(SkinButton, NameIdAndPathsAreCopiedAndCutToTheirFields) {
  // At 300 characters the text is longer than either path field, and the two keep different
  // lengths: 256 characters for the up path and 259 for the selected one.
  const std::string longPath(300, 'p');
  Section button("<button><name LocX='1' id='10200'>" + std::string(30, 'n') + "</name><uppath>" + longPath +
                 "</uppath><dnpath>\\a\\dn.bmp</dnpath><selpath>" + longPath +
                 "</selpath><other>ignored</other></button>");
  SkinButton rec{};
  ParseSkinButton(button.Root(), &rec);
  EXPECT_EQ(std::string(rec.szName), std::string(23, 'n'));
  EXPECT_EQ(rec.nID, 10200);
  EXPECT_EQ(std::string(rec.szUpBmpPath), longPath.substr(0, 256));
  EXPECT_STREQ(rec.szDnBmpPath, "\\a\\dn.bmp");
  EXPECT_EQ(std::string(rec.szSelBmpPath), longPath.substr(0, 259));
  EXPECT_EQ(rec.bPressed, 0);
  EXPECT_EQ(rec.bSelected, 0);
}

TEST(SkinButton, ButtonWithoutNameOrTextsStaysZero) {
  const SkinButton zero{};
  for (const char* xml : {"<button/>", "<button><name/><uppath/></button>"}) {
    Section button(xml);
    SkinButton rec{};
    ParseSkinButton(button.Root(), &rec);
    // Comparing the raw bytes covers the whole record, including fields the other tests do not
    // name.
    EXPECT_EQ(memcmp(&rec, &zero, sizeof rec), 0) << xml;
  }
  SkinButton rec{};
  ParseSkinButton(nullptr, &rec);
  EXPECT_EQ(memcmp(&rec, &zero, sizeof rec), 0);
}

TEST(SkinButtonList, KeepsDocumentOrderAndDuplicates) {
  Section section(R"(<radio><buttons>
      <button><name id="1">scan</name></button>
      <button><name id="2">band</name></button>
      <button><name id="3">scan</name></button>
      <notabutton/>
    </buttons></radio>)");
  CSkinButtonList list;
  ParseSkinButtons(section.Root(), list);
  // The notabutton element adds no record, and the second "scan" is kept beside the first.
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_STREQ(SkinButtonAt(list, 0)->szName, "scan");
  EXPECT_EQ(SkinButtonAt(list, 0)->nID, 1);
  EXPECT_STREQ(SkinButtonAt(list, 1)->szName, "band");
  EXPECT_EQ(SkinButtonAt(list, 2)->nID, 3);
}

TEST(SkinButtonList, EmptyButtonsElementGivesOneZeroRecordAndMissingOneNothing) {
  Section empty("<s><buttons/></s>");
  CSkinButtonList list;
  ParseSkinButtons(empty.Root(), list);
  ASSERT_EQ(list.GetSize(), 1);
  const SkinButton zero{};
  EXPECT_EQ(memcmp(SkinButtonAt(list, 0), &zero, sizeof zero), 0);

  // The button here is not inside a "buttons" element, so it does not count. The same list is
  // passed again without being cleared, and its size of 1 shows that neither call added or removed
  // a record.
  Section none("<s><button><name>x</name></button></s>");
  ParseSkinButtons(none.Root(), list);
  ParseSkinButtons(nullptr, list);
  EXPECT_EQ(list.GetSize(), 1);

  FreeSkinButtons(list);
  EXPECT_EQ(list.GetSize(), 0);
}

// The sizes and colours are globals shared by the whole test program, so they are reset on both
// sides of a test to keep the order of tests from mattering.
class SkinFont : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    g_nTitleSize = g_nButtonSize = g_nNameTextSize = g_nTimeTextSize = g_nFreqTextSize = 0;
    g_clrTitleText = g_clrButtonUpText = g_clrButtonDnText = g_clrNormalText = g_clrTimeText = 0;
  }
};

TEST_F(SkinFont, SetsSizesAndColoursTakingEachChannelModulo256) {
  Section font(R"(<font>
      <FontSize><titlesize size="34"/><buttonsize size="24"/><NameTextSize size="26"/>
        <TimeTextSize size="40"/><FreqTextSize size="99999"/></FontSize>
      <FontColor>
        <TitleTextColor R="255" G="255" B="255"/>
        <ButtonUpTextColor R="300" G="0" B="0"/>
        <ButtonDnTextColor R="1" G="2" B="3"/>
        <NormalTextColor R="-1" G="512" B="256"/>
      </FontColor></font>)");
  // A value other than 0 is needed to tell a colour that was kept from one that was set to black.
  g_clrTimeText = 0x123456;
  ParseSkinFont(font.Root());
  EXPECT_EQ(g_nTitleSize, 34);
  EXPECT_EQ(g_nButtonSize, 24);
  EXPECT_EQ(g_nNameTextSize, 26);
  EXPECT_EQ(g_nTimeTextSize, 40);
  EXPECT_EQ(g_nFreqTextSize, 32767);  // held at the 16-bit limit
  EXPECT_EQ(g_clrTitleText, 0xFFFFFFu);
  EXPECT_EQ(g_clrButtonUpText, 44u);  // R 300 gives red 44
  EXPECT_EQ(g_clrButtonDnText, RGB(1, 2, 3));
  // R -1 wraps to 255, while G 512 and B 256 are multiples of 256 and give 0.
  EXPECT_EQ(g_clrNormalText, RGB(255, 0, 0));
  EXPECT_EQ(g_clrTimeText, 0x123456u);  // absent: keeps its value
}

TEST_F(SkinFont, MissingGroupsChangeNothing) {
  Section font("<font><FontSize/></font>");
  // One global starts at 30 and the colours at 0, so an unwanted write of 0 to the title size
  // would show. The empty FontSize covers a group without elements, and FontColor is missing
  // altogether.
  g_nTitleSize = 30;
  ParseSkinFont(font.Root());
  ParseSkinFont(nullptr);
  EXPECT_EQ(g_nTitleSize, 30);
  EXPECT_EQ(g_clrTitleText, 0u);
}

}  // namespace
