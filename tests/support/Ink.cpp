/*
 * Counts clearly red, clearly blue and dark pixels in a rectangle of a grabbed image. InkOf turns
 * a character range of one memo line into that rectangle using the memo's character positions.
 */
#include "Ink.h"

#include <QColor>

#include "memo/Memo.h"

Ink InkIn(const QImage& Image, int Left, int Top, int Right, int Bottom) {
  Ink ink;
  for (int y = Top; y < Bottom; ++y)
    for (int x = Left; x < Right; ++x) {
      const QColor c = Image.pixelColor(x, y);
      // The tests exclude one another: each colour needs its own channel above 150, and dark needs
      // every channel below 90. A pixel therefore counts at most once, and in-between anti-aliased
      // pixels count nowhere.
      if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++ink.red;
      if (c.blue() > 150 && c.red() < 110 && c.green() < 110) ++ink.blue;
      if (c.red() < 90 && c.green() < 90 && c.blue() < 90) ++ink.dark;
    }
  return ink;
}

Ink InkOf(const QImage& Image, const TMemo& Memo, Integer From, Integer To, Integer H) {
  // The rectangle runs from the left of character From to the left of character To, both on From's
  // row, so To must lie on the same line; From at x=8 and To at x=24 count columns 8 to 23.
  const TPoint a = Memo.PosFromChar(From), b = Memo.PosFromChar(To);
  return InkIn(Image, a.X, a.Y, b.X, a.Y + H);
}
