/*
 * Turns a font into a cell table: the constructor loads the font's raw font and a Japanese
 * fallback and fixes the row metrics, Cell resolves each character once into a glyph, raw font
 * index and integer advance, and DrawGlyphs groups neighbouring glyphs of one raw font into a
 * single glyph run at integer positions. For shares faces by font key.
 */
#include "graphics/GlyphFace.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>

std::shared_ptr<TGlyphFace> TGlyphFace::For(const QFont& Font) {
  // Faces are keyed by QFont::key; once more than 64 are held the whole cache is emptied, while
  // faces already handed out live on through their shared pointers.
  static std::map<QString, std::shared_ptr<TGlyphFace>> faces;
  const QString key = Font.key();
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  if (faces.size() > 64) faces.clear();
  auto face = std::make_shared<TGlyphFace>(Font);
  faces.emplace(key, face);
  return face;
}

// Zeroed pages from the system: a cell is unresolved until its character is first met, and the
// table takes memory only where characters were met.
TGlyphFace::TGlyphFace(const QFont& Font)
    : FFont(Font), FBmp(static_cast<TCell*>(std::calloc(0x10000, sizeof(TCell)))) {
  // Every Cell lookup below 0x10000 indexes this table, so a failed allocation stops construction.
  if (!FBmp) throw std::bad_alloc();
  // A raw font is one font file: Qt need not gather the fallbacks a merged font searches.
  QFont single = Font;
  single.setStyleStrategy(QFont::StyleStrategy(single.styleStrategy() | QFont::NoFontMerging));
  QRawFont primary = QRawFont::fromFont(single);
  FRaw.push_back(primary);
  QFont jp = single;
  QStringList families = Font.families();
  if (families.isEmpty()) families << Font.family();
  families << "IPAGothic" << "IPAPGothic" << "IPAexGothic" << "Noto Sans CJK JP";
  jp.setFamilies(families);
  QRawFont japanese = QRawFont::fromFont(jp, QFontDatabase::Japanese);
  // Slot 1 repeats the primary font when no Japanese font loads, so Resolve can try index 1 in
  // every face.
  FRaw.push_back(japanese.isValid() ? japanese : primary);
  QFontMetrics fm(single);
  FAscent = fm.ascent();
  FDescent = fm.descent();
  // A fallback of another family widens the row to its ascent and descent, so its glyphs fit the
  // cell height.
  if (FRaw[1].isValid() && FRaw[1].familyName() != primary.familyName()) {
    FAscent = std::max<int>(FAscent, static_cast<int>(std::ceil(FRaw[1].ascent())));
    FDescent = std::max<int>(FDescent, static_cast<int>(std::ceil(FRaw[1].descent())));
  }
  FAveCharWidth = Advance(U'x');
  // The advance of 'x' stands for the average character width, which sets tab stops and replaces
  // zero advances.
  if (FAveCharWidth <= 0) FAveCharWidth = std::max(1, fm.averageCharWidth());
}

int TGlyphFace::FontIndexOf(const QRawFont& Raw) {
  for (std::size_t i = 0; i < FRaw.size(); ++i)
    if (FRaw[i] == Raw) return static_cast<int>(i);
  // Once 250 raw fonts are held, further fallbacks use the primary font, which keeps every index
  // within a cell's quint8 FontIndex.
  if (FRaw.size() >= 250) return 0;
  FRaw.push_back(Raw);
  return static_cast<int>(FRaw.size() - 1);
}

TGlyphFace::TCell TGlyphFace::Resolve(char32_t C) {
  TCell cell;
  int fontIndex = -1;
  quint32 glyph = 0;
  char32_t shown = C;
  // Control characters have no glyph of their own: show the replacement glyph.
  if (C < 0x20 || C == 0x7F) shown = 0xFFFD;
  QString s = QString::fromUcs4(&shown, 1);
  // Only the primary and Japanese fonts are tried here; glyph 0 counts as missing.
  for (int i = 0; i < 2 && fontIndex < 0; ++i) {
    if (FRaw[i].isValid() && FRaw[i].supportsCharacter(static_cast<uint>(shown))) {
      QList<quint32> g = FRaw[i].glyphIndexesForString(s);
      if (!g.isEmpty() && g[0] != 0) {
        fontIndex = i;
        glyph = g[0];
      }
    }
  }
  if (fontIndex < 0) {
    // Let Qt's own fallback pick a font that has the character.
    QTextLayout layout(s, FFont);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!runs.isEmpty() && !runs[0].glyphIndexes().isEmpty()) {
      // The raw font Qt picked is found in FRaw or added to it, so later cells share its index.
      fontIndex = FontIndexOf(runs[0].rawFont());
      glyph = runs[0].glyphIndexes()[0];
    } else {
      fontIndex = 0;
      glyph = 0;
    }
  }
  const QRawFont& raw = FRaw[fontIndex];
  QList<QPointF> adv = raw.advancesForGlyphIndexes(QList<quint32>{glyph});
  cell.Advance = adv.isEmpty() ? FAveCharWidth : static_cast<int>(std::lround(adv[0].x()));
  // Printable characters never keep a zero advance; control characters keep the advance of the
  // replacement glyph, even zero.
  if (cell.Advance <= 0 && C >= 0x20) cell.Advance = std::max(1, FAveCharWidth);
  cell.Glyph = glyph;
  cell.FontIndex = static_cast<quint8>(fontIndex);
  cell.Resolved = true;
  QRectF ink = raw.boundingRect(glyph);
  // Clip marks glyphs whose ink leaves [0, Advance) across, or goes above the ascent or below the
  // descent; DrawGlyphs draws each of these alone under a clip.
  cell.Clip = !ink.isEmpty() && (std::floor(ink.left()) < 0 || std::ceil(ink.right()) > cell.Advance ||
                                  std::floor(ink.top()) < -FAscent || std::ceil(ink.bottom()) > FDescent);
  return cell;
}

void TGlyphFace::DrawGlyphs(QPainter& Painter, const char32_t* Chars, const int* Xs, int Count, int Top,
                            const QColor& Color) {
  Painter.setPen(Color);
  const int baseline = Top + FAscent;
  int runFont = -1;
  // The run reads the kept buffers in place: a key's text costs no list of its own.
  auto flush = [&] {
    if (FGlyphs.empty()) return;
    FRun.setRawFont(FRaw[runFont]);
    FRun.setRawData(FGlyphs.data(), FPositions.data(), static_cast<int>(FGlyphs.size()));
    Painter.drawGlyphRun(QPointF(0, 0), FRun);
    FGlyphs.clear();
    FPositions.clear();
  };
  for (int i = 0; i < Count; ++i) {
    const char32_t c = Chars[i];
    if (c == U'\t' || c == U' ' || c == U'\r' || c == U'\n') continue;
    TCell& cell = Cell(c);
    if (cell.Clip) {
      // Glyphs gathered so far go out first to keep drawing order, then this one goes out alone,
      // clipped to its own cell.
      flush();
      Painter.save();
      Painter.setClipRect(QRect(Xs[i], Top, cell.Advance, Height()), Qt::IntersectClip);
      const quint32 glyph = cell.Glyph;
      const QPointF at(Xs[i], baseline);
      FRun.setRawFont(FRaw[cell.FontIndex]);
      FRun.setRawData(&glyph, &at, 1);
      Painter.drawGlyphRun(QPointF(0, 0), FRun);
      Painter.restore();
      continue;
    }
    // One glyph run uses one raw font, so a change of font ends the current run.
    if (cell.FontIndex != runFont) {
      flush();
      runFont = cell.FontIndex;
    }
    FGlyphs.push_back(cell.Glyph);
    FPositions.emplace_back(Xs[i], baseline);
  }
  flush();
  // No pointer into the buffers outlives the call.
  FRun.setRawData(nullptr, nullptr, 0);
}

void TGlyphFace::DrawUnderline(QPainter& Painter, int X, int Width, int Top, const QColor& Color) const {
  QFontMetrics fm(FFont);
  const int thickness = std::max(1, fm.lineWidth());
  // The underline sits at least one pixel below the baseline, and the min on the next line keeps
  // its full thickness inside the cell row.
  const int y = Top + FAscent + std::max(1, fm.underlinePos() - thickness + 1);
  Painter.fillRect(QRect(X, std::min(y, Top + Height() - thickness), Width, thickness), Color);
}
