#include "memo/MemoPreedit.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QPainter>
#include <algorithm>

#include "graphics/GlyphFace.h"

void TMemoPreedit::Set(const QInputMethodEvent& Event) {
  Text = Event.preeditString();
  const int n = static_cast<int>(Text.size());
  // Without a cursor of the input method's own, the caret stands after the composition.
  Cursor = n;
  CursorVisible = true;
  Formats.assign(static_cast<std::size_t>(n), QTextCharFormat());
  bool formatted = false;
  for (const QInputMethodEvent::Attribute& a : Event.attributes()) {
    if (a.type == QInputMethodEvent::Cursor) {
      Cursor = std::clamp(a.start, 0, n);
      CursorVisible = a.length != 0;
    } else if (a.type == QInputMethodEvent::TextFormat) {
      formatted = true;
      const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
      // An input method may send any numbers: the range is worked out wide, then kept within
      // the composition.
      const long long end = static_cast<long long>(a.start) + a.length;
      const int from = static_cast<int>(std::clamp<long long>(std::min<long long>(a.start, end), 0, n));
      const int to = static_cast<int>(std::clamp<long long>(std::max<long long>(a.start, end), 0, n));
      for (int i = from; i < to; ++i) Formats[static_cast<std::size_t>(i)].merge(f);
    }
  }
  if (!formatted)
    for (QTextCharFormat& f : Formats) f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
}

QPoint TPreeditLayout::PointAt(int Unit) const {
  const auto after = std::upper_bound(Units.begin(), Units.end(), Unit);
  if (after == Units.begin()) return Cells.front();
  const std::size_t i = static_cast<std::size_t>(after - Units.begin()) - 1;
  // A unit inside the last character's surrogate pair still means that character.
  if (i + 1 == Units.size() && Unit >= Units[i] + (Chars[i] > 0xFFFF ? 2 : 1)) return End();
  return Cells[i];
}

TPreeditLayout LayOutPreedit(const QString& Text, TGlyphFace& Face, QPoint At, int Left, int Right, int LineHeight) {
  TPreeditLayout l;
  int x = At.x(), y = At.y();
  const int n = static_cast<int>(Text.size());
  for (int i = 0; i < n;) {
    char32_t c = Text[i].unicode();
    int units = 1;
    if (Text[i].isHighSurrogate() && i + 1 < n && Text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(Text[i], Text[i + 1]);
      units = 2;
    }
    const int w = Face.Advance(c);
    // A composition longer than the room left wraps as the line's text does.
    if (Right > 0 && x + w > Right && x > Left) {
      x = Left;
      y += LineHeight;
      ++l.Rows;
    }
    l.Chars.push_back(c);
    l.Units.push_back(i);
    l.Cells.emplace_back(x, y);
    x += w;
    i += units;
  }
  l.Cells.emplace_back(x, y);
  return l;
}

namespace {
// Draws an underline of the given style under [X, X + Width): patterns as Qt's pens have them,
// in units of the line's thickness, made of pieces of the font's own underline.
void DrawStyledUnderline(QPainter& P, TGlyphFace& Face, QTextCharFormat::UnderlineStyle Style, int X, int Width, int Top,
                         int Thickness, const QColor& Color) {
  std::vector<int> pattern;  // on, off, on, off, ...
  switch (Style) {
    case QTextCharFormat::NoUnderline: return;
    case QTextCharFormat::SingleUnderline: Face.DrawUnderline(P, X, Width, Top, Color); return;
    case QTextCharFormat::DashUnderline: pattern = {4, 2}; break;
    case QTextCharFormat::DotLine: pattern = {1, 2}; break;
    case QTextCharFormat::DashDotLine: pattern = {4, 2, 1, 2}; break;
    case QTextCharFormat::DashDotDotLine: pattern = {4, 2, 1, 2, 1, 2}; break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline: {
      // A wave: steps of two thicknesses, every other one raised by a thickness.
      const int step = 2 * Thickness;
      for (int x = X, k = 0; x < X + Width; x += step, ++k)
        Face.DrawUnderline(P, x, std::min(step, X + Width - x), Top - (k % 2) * Thickness, Color);
      return;
    }
  }
  std::size_t k = 0;
  for (int x = X; x < X + Width; k = (k + 1) % pattern.size()) {
    const int len = pattern[k] * Thickness;
    if (k % 2 == 0) Face.DrawUnderline(P, x, std::min(len, X + Width - x), Top, Color);
    x += len;
  }
}
}  // namespace

void DrawPreedit(QPainter& Painter, const TMemoPreedit& Preedit, const TPreeditLayout& Layout, TGlyphFace& Face,
                 int LineHeight, const QColor& Color) {
  const QFontMetrics fm(Face.Font());
  const int thickness = std::max(1, fm.lineWidth());
  const std::size_t n = Layout.Chars.size();
  auto formatOf = [&](std::size_t i) -> const QTextCharFormat& {
    return Preedit.Formats[static_cast<std::size_t>(Layout.Units[i])];
  };
  std::vector<int> xs;
  // Runs of one format on one row go out together.
  for (std::size_t a = 0, b; a < n; a = b) {
    const QTextCharFormat& f = formatOf(a);
    const int top = Layout.Cells[a].y();
    for (b = a + 1; b < n && Layout.Cells[b].y() == top && formatOf(b) == f;) ++b;
    const int x0 = Layout.Cells[a].x();
    const int x1 = Layout.Cells[b - 1].x() + Face.Advance(Layout.Chars[b - 1]);
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
      Painter.fillRect(QRect(x0, top, x1 - x0, LineHeight), f.background());
    const QColor fg = f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush
                          ? f.foreground().color()
                          : Color;
    xs.clear();
    for (std::size_t i = a; i < b; ++i) xs.push_back(Layout.Cells[i].x());
    Face.DrawGlyphs(Painter, Layout.Chars.data() + a, xs.data(), static_cast<int>(b - a), top, fg);
    const QColor lineColor = f.underlineColor().isValid() ? f.underlineColor() : fg;
    QTextCharFormat::UnderlineStyle style = f.underlineStyle();
    if (style == QTextCharFormat::NoUnderline && f.fontUnderline()) style = QTextCharFormat::SingleUnderline;
    DrawStyledUnderline(Painter, Face, style, x0, x1 - x0, top, thickness, lineColor);
    if (f.fontStrikeOut())
      Painter.fillRect(QRect(x0, top + Face.Ascent() - fm.strikeOutPos(), x1 - x0, thickness), fg);
  }
}
