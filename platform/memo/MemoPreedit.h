#pragma once
// The composition an input method shows at the caret before it commits it: its text, the
// formats it gives to stretches of it (the clause being converted apart from the others) and
// its own cursor. The memo draws it over its text, in the text's own character cells, so the
// committed characters land exactly where the composed ones stood. Platform-internal.
#include <QColor>
#include <QPoint>
#include <QString>
#include <QTextCharFormat>
#include <vector>

class QInputMethodEvent;
class QPainter;
class TGlyphFace;

struct TMemoPreedit {
  QString Text;
  int Cursor = 0;  // in UTF-16 units of Text
  bool CursorVisible = true;
  // The format of every UTF-16 unit of Text, merged from the event's text formats in their
  // order; a composition that comes without any is underlined as a whole.
  std::vector<QTextCharFormat> Formats;

  bool IsEmpty() const { return Text.isEmpty(); }
  void Clear() { *this = TMemoPreedit(); }
  // Takes the composition, its formats and its cursor from an input method's event.
  void Set(const QInputMethodEvent& Event);
};

// Where a composition's characters stand: from the caret on along its display line and, when
// the line wraps at Right, on rows below starting at Left.
struct TPreeditLayout {
  std::vector<char32_t> Chars;
  std::vector<int> Units;    // the first UTF-16 unit of each character
  std::vector<QPoint> Cells; // the top left of each character's cell, then the point after the last
  int Rows = 1;

  // The top left of the cell at UTF-16 unit Unit of the text (the end for Unit past it).
  QPoint PointAt(int Unit) const;
  QPoint End() const { return Cells.back(); }
};

TPreeditLayout LayOutPreedit(const QString& Text, TGlyphFace& Face, QPoint At, int Left, int Right, int LineHeight);

// Draws the composition's backgrounds, glyphs, underlines and strike-outs, as its formats say;
// Color is the text colour where no format gives one. Fonts of the formats are left out: the
// glyphs keep the cells the committed text will have.
void DrawPreedit(QPainter& Painter, const TMemoPreedit& Preedit, const TPreeditLayout& Layout, TGlyphFace& Face,
                 int LineHeight, const QColor& Color);
