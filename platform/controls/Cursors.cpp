/*
 * A function-local static map holds the shapes registered under numbers. CursorFor looks there
 * first, so a registration replaces even crIBeam or crHandPoint. Otherwise it falls back to Qt's
 * standard shapes for those two and to the arrow for every other number, crDefault included.
 */
#include "controls/Cursors.h"

#include <QCursor>
#include <map>

namespace {
std::map<TCursor, QCursor>& CursorTable() {
  static std::map<TCursor, QCursor> table;
  return table;
}
}  // namespace

QCursor CursorFor(TCursor Cursor) {
  auto& table = CursorTable();
  if (auto it = table.find(Cursor); it != table.end()) return it->second;
  switch (Cursor) {
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

void RegisterCursor(TCursor Cursor, const QCursor& Shape) { CursorTable()[Cursor] = Shape; }
