#pragma once
// Counting the glyph pixels of coloured text in a grabbed image.
#include <QImage>

#include "rtl/Types.h"

class TMemo;

// Pixels that are clearly red, clearly blue, or dark (black text).
struct Ink {
  int red = 0, blue = 0, dark = 0;
};

// The ink in the pixels [Left, Right) x [Top, Bottom) of Image.
Ink InkIn(const QImage& Image, int Left, int Top, int Right, int Bottom);
// The ink in the cells of characters [From, To) of one line of Memo, H pixels high.
Ink InkOf(const QImage& Image, const TMemo& Memo, Integer From, Integer To, Integer H);
