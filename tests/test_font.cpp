// TFont's size and height, and the Qt font made from it, for every Integer a settings file
// can hold.
#include <gtest/gtest.h>

#include <climits>

#include "Font.h"
#include "QtBridge.h"

namespace {

TEST(Font, SizeAndHeightConvertAtTheEndsOfTheRange) {
  struct Case {
    Integer size, height;
  } cases[] = {
      {12, -16}, {9, -12}, {0, 0}, {-12, 16},
      // Beyond what a height can hold the result stays at the end of the range.
      {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {1610612736, INT_MIN}, {-1610612736, INT_MAX},
  };
  for (const Case& c : cases) {
    TFont font;
    font.SetSize(c.size);
    EXPECT_EQ(font.Height(), c.height) << "size " << c.size;
  }
  TFont font;
  font.SetHeight(INT_MIN);
  EXPECT_EQ(font.Size(), 1610612736);
  font.SetHeight(INT_MAX);
  EXPECT_EQ(font.Size(), -1610612735);
}

TEST(Font, TheSmallestHeightGivesTheLargestPixelSize) {
  TFont font;
  font.SetHeight(INT_MIN);
  EXPECT_EQ(ToQFont(font).pixelSize(), INT_MAX);
  font.SetHeight(-20);
  EXPECT_EQ(ToQFont(font).pixelSize(), 20);
}

}  // namespace
