/*
 * Slides Face over every position where it fits wholly inside Image, row by row, and returns the
 * first place where the pixels match exactly.
 */
#include "ImageSearch.h"

QPoint Find(const QImage& Image, const QImage& Face) {
  const QImage f = Face.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y + f.height() <= Image.height(); ++y)
    for (int x = 0; x + f.width() <= Image.width(); ++x) {
      // A cheap one-pixel test first, so the costly copy and full comparison run only where the
      // top-left corner already agrees.
      if (Image.pixel(x, y) != f.pixel(0, 0)) continue;
      if (Image.copy(x, y, f.width(), f.height()) == f) return QPoint(x, y);
    }
  return QPoint(-1, -1);
}
