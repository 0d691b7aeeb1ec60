// The nesting of a skin document as counted before the parser may walk it: never less than the
// parser would nest, whatever the bytes.
#include "skin/xml_nesting.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <random>
#include <string>

namespace {

std::string Nested(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<a>";
  for (int i = 0; i < levels; ++i) text += "</a>";
  return text;
}

TEST(XmlNesting, WellFormedDocumentsGiveTheirDepth) {
  struct Case {
    std::string text;
    int depth;
  } cases[] = {
      {"", 0},
      {"<skin/>", 1},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- main -->\n<skin>\n  <a LocX='1' LocY=\"2\"/>\n"
       "  <b>\\path\\x.bmp</b>\n</skin>\n",
       2},
      {Nested(40000), 40000},
      {"<a><!-- <b><c> --><![CDATA[<d><e>]]><!DOCTYPE x></a >", 1},
      {"<a x=\"b>c\" y='/>'><b/></a>", 2},
      {"\xEF\xBB\xBF<\xE5\x9B\xBE>\xE4\xB8\xAD</\xE5\x9B\xBE>", 1},  // a byte-order mark, names and text beyond ASCII
  };
  for (const Case& c : cases) { EXPECT_EQ(XmlNestingDepth(c.text), c.depth) << c.text.substr(0, 80); }
}

// Each of these a lenient parser could read as deeper nesting than a plain count shows, or is no
// document at all.
TEST(XmlNesting, TextsThatCouldBeReadAnotherWayAreRefused) {
  const std::string cases[] = {
      "<a>",   // never closed
      "</a>",  // closes nothing
      "<a></a></a>",
      "<a x=1></a>",             // unquoted value
      "<a x=\"1\"y=\"2\"></a>",  // values run together
      "<a x=\"<\"></a>",
      "<a x=\"1></a>",  // value never closed
      "<a><!-- </a>",   // comment never closed
      "<a><![CDATA[ </a>",
      "<a>< b></a>",  // '<' that starts nothing
      "<a>1 < 2</a>",
      "<?xml a=' version=\"' ?><a></a>",  // a quote the parser would read past the declaration
      "<?xml version=\"1.0\" a\"b\"?><a/>",
      "<?xml version = \"1.0\"?><a/>",
      "<?xml version=\"1.0\">",  // declaration not ended by "?>"
      "<?>",
      "<a>\xF0</a></a><a>",  // a multi-byte character cut short before markup
      "<a>\xE4\xB8</a>",
      "<a>\x80</a>",
      std::string("<a>\0</a>", 8),
  };
  for (const std::string& text : cases) { EXPECT_EQ(XmlNestingDepth(text), std::nullopt) << text; }
}

int TreeDepth(const TiXmlNode* node) {
  int deepest = 0;
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    if (child->ToElement()) deepest = std::max(deepest, 1 + TreeDepth(child));
  }
  return deepest;
}

// Random texts from pieces of markup: whatever the count accepts, the parser nests no deeper.
TEST(XmlNesting, TheParserNeverNestsDeeperThanCounted) {
  const char* pieces[] = {"<a>",      "</a>",     "<a/>",      "<b x=\"1\">", "</b>",
                          "<!--",     "-->",      "<![CDATA[", "]]>",         "<?xml version=\"1.0\"?>",
                          "<?xml ",   "?>",       "<!x>",      "\"",          "'",
                          ">",        "<",        "/",         "=",           " ",
                          "x",        "\xC3\xA9", "\xF0",      "&#x41;",      "version=\"",
                          "<a x='>'>"};
  std::mt19937 random(20240);
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1), length(1, 24);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (size_t n = length(random); n > 0; --n) text += pieces[piece(random)];
    const auto depth = XmlNestingDepth(text);
    if (!depth) continue;
    ++accepted;
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    ASSERT_LE(TreeDepth(&doc), *depth) << text;
  }
  EXPECT_GT(accepted, 100);
}

}  // namespace
