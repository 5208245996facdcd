/*
 * Loads an image from the ":/cursors/" Qt resource folder, turns it into a QCursor and stores it
 * in the cursor table through RegisterCursor, where CursorFor finds it afterwards. An XPM image
 * takes its hot spot from its values line; any other image passes -1, -1, which QCursor takes as
 * the image's centre.
 */
#include "controls/CursorResource.h"

#include <QBitmap>
#include <QCursor>
#include <QFile>
#include <QPixmap>

namespace {

// The hot spot of an XPM image: the fifth and sixth numbers of its values line.
QPoint XpmHotSpot(const QByteArray& Data) {
  // The first quoted string of an XPM file is its values line, e.g. "16 16 2 1 7 3": values[4] and
  // values[5] give the hot spot (7, 3).
  const int open = Data.indexOf('"');
  const int close = open < 0 ? -1 : Data.indexOf('"', open + 1);
  if (close < 0) return {-1, -1};
  // simplified() collapses runs of blanks, so split(' ') yields no empty pieces that would shift
  // the indexes.
  const QList<QByteArray> values = Data.mid(open + 1, close - open - 1).simplified().split(' ');
  // A values line with no hot spot (four numbers) gives (-1, -1), the centre.
  if (values.size() < 6) return {-1, -1};
  bool okX = false, okY = false;
  const int x = values[4].toInt(&okX), y = values[5].toInt(&okY);
  return okX && okY ? QPoint(x, y) : QPoint(-1, -1);
}

}  // namespace

bool LoadCursorResource(TCursor Cursor, const String& Name) {
  QFile file(QStringLiteral(":/cursors/") + QString::fromUtf8(Name));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  QPixmap pixmap;
  // An image Qt cannot decode registers nothing.
  if (!pixmap.loadFromData(data)) return false;
  const QPoint hot = data.startsWith("/* XPM */") ? XpmHotSpot(data) : QPoint(-1, -1);
  RegisterCursor(Cursor, QCursor(pixmap, hot.x(), hot.y()));
  return true;
}
