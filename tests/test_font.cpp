// TFont's size and height, and the Qt font made from it, for every Integer a settings file
// can hold: no overflow on the way, and no character taller than the desktop.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <climits>
#include <cmath>

#include "graphics/Font.h"
#include "graphics/QtBridge.h"

namespace {

Integer TallestOnTheDesktop() { return QGuiApplication::primaryScreen()->virtualGeometry().height(); }

TEST(Font, SizeAndHeightConvertAtTheEndsOfTheRange) {
  const Integer tallest = TallestOnTheDesktop();
  struct Case {
    Integer size, height;
  } cases[] = {
      {12, -16}, {9, -12}, {0, 0}, {-12, 16},
      // Beyond what the desktop can show the character is as tall as the desktop.
      {INT_MAX, -tallest}, {INT_MIN, tallest}, {1610612736, -tallest}, {-1610612736, tallest},
  };
  for (const Case& c : cases) {
    TFont font;
    font.SetSize(c.size);
    EXPECT_EQ(font.Height(), c.height) << "size " << c.size;
  }
  TFont font;
  font.SetHeight(INT_MIN);
  EXPECT_EQ(font.Height(), -tallest);
  EXPECT_EQ(font.Size(), std::lround(tallest * 72.0 / 96.0));
  font.SetHeight(INT_MAX);
  EXPECT_EQ(font.Height(), tallest);
  EXPECT_EQ(font.Size(), -std::lround(tallest * 72.0 / 96.0));
}

TEST(Font, TheSmallestHeightGivesTheTallestPixelSizeTheDesktopShows) {
  TFont font;
  font.SetHeight(INT_MIN);
  EXPECT_EQ(ToQFont(font).pixelSize(), TallestOnTheDesktop());
  font.SetHeight(-20);
  EXPECT_EQ(ToQFont(font).pixelSize(), 20);
}

}  // namespace
