// The number pad's rules for what may be typed and what enter gives.
#include "shell/screens/media_rules/NumPadEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Types the digits in turn; the text shows each digit taken and "-" for each one refused.
std::string Type(CNumPadEntry& pad, const char* digits) {
  std::string shown;
  for (const char* d = digits; *d; ++d) shown += pad.AppendDigit(*d - '0') ? *d : '-';
  return shown;
}

TEST(NumPadEntryTest, DigitsWithinTheMaximum) {
  struct {
    int max;
    const char* typed;
    const char* taken;
    int entered;
  } const cases[] = {
      {12, "13", "1-", 1},
      {12, "12", "12", 12},
      {100, "000", "00-", 0},
      {100, "001", "001", 1},
      {100, "0010", "0010", 10},
      {100, "101", "10-", 10},
      {5, "05", "-5", 5},
      {5, "6", "-", 0},
      {0, "0123", "----", 0},
      {65535, "65536", "6553-", 6553},
      {65535, "65535", "65535", 65535},
  };
  for (const auto& c : cases) {
    CNumPadEntry pad(c.max);
    EXPECT_EQ(Type(pad, c.typed), c.taken) << "max " << c.max << " typed " << c.typed;
    EXPECT_EQ(pad.Enter(), c.entered) << "max " << c.max << " typed " << c.typed;
    EXPECT_EQ(std::u16string(pad.Typed()), u"");
  }
}

// A count above what two bytes carry, or below zero, would send a number with its high byte cut
// off or allow none at all: the pad holds its maximum to 0..65535.
TEST(NumPadEntryTest, MaximumHeldToTwoBytes) {
  struct {
    int given, held;
  } const cases[] = {{70000, 65535}, {65536, 65535}, {-1, 0}, {-70000, 0}, {99, 99}};
  for (const auto& c : cases) EXPECT_EQ(CNumPadEntry(c.given).Maximum(), c.held) << c.given;

  CNumPadEntry pad(70000);
  EXPECT_EQ(Type(pad, "66000"), "6600-");  // 66000 would need a third byte
  EXPECT_EQ(pad.Enter(), 6600);
}

TEST(NumPadEntryTest, BackspaceAndTheShownText) {
  CNumPadEntry pad(250);
  WCHAR shown[64];
  pad.Format(shown, 64);
  EXPECT_EQ(std::u16string(shown), u" / 250");
  EXPECT_FALSE(pad.Backspace());
  Type(pad, "24");
  pad.Format(shown, 64);
  EXPECT_EQ(std::u16string(shown), u"24 / 250");
  EXPECT_TRUE(pad.Backspace());
  pad.Format(shown, 64);
  EXPECT_EQ(std::u16string(shown), u"2 / 250");
  pad.SetMaximum(12);
  pad.Format(shown, 64);
  EXPECT_EQ(std::u16string(shown), u" / 12");
}

}  // namespace
