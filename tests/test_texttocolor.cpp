#include <gtest/gtest.h>

#include "ColMemo/TextToColor.h"

namespace {

TEST(TextToColor, NamesAndHexadecimalTextsGiveTheirColourAndAnythingElseWhite) {
  struct Case {
    std::string text;
    TColor color;
  };
  const Case cases[] = {
      {"red", 0x0000FF},
      {"RED", 0x0000FF},
      {" Red ", 0x0000FF},
      {"\t navy\r", 0x800000},
      {"Fuchsia", 0xFF00FF},
      {"black", 0x000000},
      {"GREY", 0xFFFFFF},       // not a name, and not a number once "$" is put in front
      {"FUCHSIA2", 0xFFFFFF},
      {"#FF8000", 0x0080FF},
      {"FF8000", 0x0080FF},
      {"$FF8000", 0x0080FF},
      {"#$FF8000", 0x0080FF},
      {"$ff8000", 0x0080FF},
      {"12", 0x120000},         // digits are always hexadecimal
      {"$80000005", 0x050000},  // the highest byte is dropped
      {"$FF123456", 0x563412},
      {"$100000000", 0xFFFFFF}, // does not fit in 32 bits
      {"$000000012", 0x120000}, // leading zeros do not count against the width
      {"12$34", 0xFFFFFF},      // "$" must stand first
      {"#0000FF00FF", 0x0FF00F}, // cut to 10 characters before reading
      {"8#0", 0x800000},        // the first "#" is deleted wherever it stands
      {"# 12", 0xFFFFFF},       // spaces are allowed only before the "$"
      {"#  $12", 0x120000},
      {"-$12", 0xFFFFFF},
      {"", 0xFFFFFF},
      {"#", 0xFFFFFF},
      {"$", 0xFFFFFF},
      {"\x82\xA0", 0xFFFFFF},   // a double-byte character
  };
  for (const Case& c : cases) EXPECT_EQ(TextToColor(c.text), c.color) << "'" << c.text << "'";
}

}  // namespace
