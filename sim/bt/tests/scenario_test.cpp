// Scenario files: what a phone reads as, where a wrong one is wrong, and the scenarios of data/btsim.
#include "sim/bt/common/Scenario.h"

#include <blueman.h>
#include "platform/testing/build_tree.h"

#include <gtest/gtest.h>

namespace btsim {
namespace {

TEST(ScenarioTest, ReadsThePhoneItsListsAndItsCards) {
  // The text mixes accepted spellings on purpose: lower-case hexadecimal in the address,
  // "begin:vcard" in lower case, escaped commas and semicolons, and a folded line.
  const std::string text =
      "# a comment\n"
      "name = Test Phone\n"
      "address = 5c:f3:70:12:34:56\n"
      "class = 0x5A020C\n"
      "profiles = hfp a2dp\n"
      "phonebook = yes\n"
      "outgoing = answer 3\n"
      "download-pace = 20\n"
      "[contacts]\n"
      "BEGIN:VCARD\nVERSION:2.1\nN:Berg;Anna;;Dr.;\nTEL;CELL:+4670123\nTEL;HOME:555\nEND:VCARD\n"
      "begin:vcard\nFN:Chidi\\, the \\;elder\nN:Okafor;Chidi\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Long\n  Folded Name\nEND:VCARD\n"
      "BEGIN:VCARD\nTEL:5550199\nEND:VCARD\n"
      "[history]\n"
      "BEGIN:VCARD\nTEL:1\nX-IRMC-CALL-DATETIME;TYPE=DIALED:20260101T080000\nEND:VCARD\n"
      "BEGIN:VCARD\nTEL:2\nEND:VCARD\n"
      "[missed]\n"
      "BEGIN:VCARD\nTEL:3\nX-IRMC-CALL-DATETIME;RECEIVED:20260101T080000\nEND:VCARD\n";
  const ScenarioResult result = ParseScenario(text, "test.phone");
  ASSERT_TRUE(result.scenario) << result.error;
  const Scenario& phone = *result.scenario;
  EXPECT_EQ(phone.name, "Test Phone");
  EXPECT_EQ(phone.address, 0x5CF370123456ull);
  EXPECT_EQ(phone.classOfDevice, 0x5A020Cu);
  EXPECT_EQ(phone.profiles, uint32_t(kHfp | kA2dp));
  EXPECT_TRUE(phone.phoneBook);
  // The text has no 'paired' line, so this checks the default.
  EXPECT_FALSE(phone.paired);
  EXPECT_EQ(phone.outgoing, Outgoing::Answer);
  // The scenario gives seconds and the field holds milliseconds, so "answer 3" becomes 3000.
  EXPECT_EQ(phone.answerDelayMs, 3000u);
  EXPECT_EQ(phone.downloadPaceMs, 20u);
  // The PBAP bit comes from "phonebook = yes"; the profiles line names only hfp and a2dp.
  EXPECT_EQ(phone.ServiceMask(), BT_SERVICE_HFP | BT_SERVICE_A2DP | BT_SERVICE_PBAP);

  struct Expected {
    std::string name;
    uint32_t kind;
    std::string number;
  };
  // The first card's N parts are put in the order prefix, given, family, and the first of its two
  // TEL lines wins. The second has both FN and N, and FN is taken. In the third, unfolding removes
  // one of the two leading spaces and the other parts the words. The fourth has no name and is
  // kept with an empty one.
  const Expected contacts[] = {{"Dr. Anna Berg", PBMGR_NAME_STRUCTURED, "+4670123"},
                               {"Chidi, the ;elder", PBMGR_NAME_FORMATTED, ""},
                               {"Long Folded Name", PBMGR_NAME_FORMATTED, ""},
                               {"", PBMGR_NAME_FORMATTED, "5550199"}};
  ASSERT_EQ(phone.contacts.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(phone.contacts[i].name, contacts[i].name);
    EXPECT_EQ(phone.contacts[i].nameKind, contacts[i].kind);
    EXPECT_EQ(phone.contacts[i].number, contacts[i].number);
    EXPECT_EQ(phone.contacts[i].historyType, 0u);
  }
  ASSERT_EQ(phone.history.size(), 2u);
  EXPECT_EQ(phone.history[0].historyType, PBMGR_HISTORY_DIALED);
  // A history card without a call date line has nothing to tell its kind, so it reads as OTHER.
  EXPECT_EQ(phone.history[1].historyType, PBMGR_HISTORY_OTHER);
  ASSERT_EQ(phone.missed.size(), 1u);
  EXPECT_EQ(phone.missed[0].historyType, PBMGR_HISTORY_MISSED);  // the list decides, not the card
  EXPECT_TRUE(phone.received.empty());
}

TEST(ScenarioTest, AWrongFileNamesItsLineAndWhatIsWrong) {
  const std::string head = "name = P\naddress = 01:02:03:04:05:06\nprofiles = hfp\n";
  const std::pair<std::string, std::string> cases[] = {
      {"name = P\nprofiles = hfp\n", "x.phone: missing key 'address'"},
      {head + "colour = red\n",
       "x.phone:4: unknown key 'colour' (keys: name, address, class, profiles, phonebook, "
       "paired, outgoing, download-pace)"},
      {head + "name = Q\n", "x.phone:4: 'name' given twice (first on line 1)"},
      {"name = P\naddress = 01:02:03:04:05\n",
       "x.phone:2: bad address '01:02:03:04:05' (six hexadecimal pairs like "
       "5C:F3:70:12:34:56)"},
      {"profiles = hfp fax\n", "x.phone:1: unknown profile 'fax' (profiles: hfp hsp a2dp avrcp dun)"},
      {head + "phonebook = maybe\n", "x.phone:4: 'phonebook' takes yes or no"},
      {head + "outgoing = answer soon\n", "x.phone:4: 'outgoing' takes answer [SECONDS], busy or wait"},
      {head + "class = 0x1000000\n", "x.phone:4: bad class of device '0x1000000' (like 0x5A020C)"},
      {"name = This name is far too long for a phone\n", "x.phone:1: the name must have 1 to 31 characters"},
      {head + "just words\n", "x.phone:4: expected 'key = value' or a [list] line"},
      {head + "[friends]\n", "x.phone:4: unknown list [friends] (lists: contacts, received, missed, dialed, history)"},
      {head + "[contacts]\n[contacts]\n", "x.phone:5: [contacts] given twice (first on line 4)"},
      {head + "[contacts]\nFN:Loose\n", "x.phone:5: text outside a card (a card runs from BEGIN:VCARD to END:VCARD)"},
      {head + "[contacts]\nBEGIN:VCARD\nFN:A\n[missed]\n", "x.phone:5: BEGIN:VCARD without END:VCARD"},
      {head + "[contacts]\nBEGIN:VCARD\nBEGIN:VCARD\n", "x.phone:6: BEGIN:VCARD inside the card begun on line 5"},
      {head + "[contacts]\nBEGIN:VCARD\nNOCOLON\nEND:VCARD\n", "x.phone:6: a card line without ':'"},
      {head + "[contacts]\nBEGIN:VCARD\nFN;ENCODING=QUOTED-PRINTABLE:=41\nEND:VCARD\n",
       "x.phone:6: encoded values are not read here: write the text itself, in UTF-8"},
      {head + "[contacts]\n  indented\n", "x.phone:5: an indented line continues nothing"},
  };
  for (const auto& [text, error] : cases) {
    const ScenarioResult result = ParseScenario(text, "x.phone");
    EXPECT_FALSE(result.scenario) << text;
    // The whole message is compared, including its lists of known keys, profiles and lists, so
    // adding one of these to the parser means changing the text here.
    EXPECT_EQ(result.error, error);
  }
  // A file that cannot be read gives its path without a line number, as no line was reached.
  EXPECT_EQ(LoadScenario("/no/such.phone").error, "/no/such.phone: cannot be read");
}

TEST(ScenarioTest, TheShippedScenariosRead) {
  // The slash at the end is needed because the file names are appended as plain text.
  const std::string folder = (hu::testing::SourceTree() / "data" / "btsim").string() + "/";
  struct Case {
    const char* file;
    size_t contacts;
    bool phoneBook;
  };
  // The counts are those of the files in data/btsim and must change with them. Two files have no
  // contacts, and phoneBook tells them apart: one phone has an empty phone book, the other offers
  // none.
  for (const Case& c :
       {Case{"full.phone", 8, true}, Case{"paired.phone", 3, true}, Case{"no-phonebook.phone", 0, false},
        Case{"empty.phone", 0, true}, Case{"600-contacts.phone", 600, true}}) {
    const ScenarioResult result = LoadScenario(folder + c.file);
    // The scenario is dereferenced below, so a file that fails to parse ends the test here with
    // the parser's message.
    ASSERT_TRUE(result.scenario) << result.error;
    EXPECT_EQ(result.scenario->contacts.size(), c.contacts) << c.file;
    EXPECT_EQ(result.scenario->phoneBook, c.phoneBook) << c.file;
  }
}

}  // namespace
}  // namespace btsim
