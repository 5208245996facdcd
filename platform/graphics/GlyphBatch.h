#pragma once
// Glyphs put off until the end of a paint. Text drawn opaquely over them later in the same paint
// (a key over the control's own text) takes their cells instead of blending over them, so each
// cell's glyph is drawn once. Platform-internal.
#include <QColor>
#include <QRect>
#include <vector>

class QPainter;
class TGlyphFace;

class TGlyphBatch {
 public:
  // Glyphs as TGlyphFace::DrawGlyphs takes them: left edges Xs, cell tops at Top.
  void Add(TGlyphFace& Face, const char32_t* Chars, const int* Xs, int Count, int Top, const QColor& Color);
  // Rect is about to be filled opaquely: glyphs whose cells lie inside it are dropped, and
  // those whose cells reach into it are drawn now, under the fill.
  void Cover(QPainter& Painter, const QRect& Rect);
  // Draws whatever is pending, in the order it came.
  void Flush(QPainter& Painter);
  bool Empty() const { return FRuns.empty(); }
  // Glyphs added from now on are drawn clipped to Clip (none when it is null), wherever they go
  // out: they may wait for a painter that is not clipped as the one they were meant for.
  void SetClip(const QRect& Clip) { FClip = Clip; }

 private:
  struct TGlyph {
    char32_t Char;
    int X, Right;  // the cell, [X, Right)
  };
  struct TRun {
    TGlyphFace* Face;
    int Top, Bottom;
    QColor Color;
    QRect Clip;
    std::vector<TGlyph> Glyphs;  // by X; a dropped one has Right == X
  };
  void Draw(QPainter& Painter, const TRun& Run, const TGlyph* From, const TGlyph* To);
  std::vector<TRun> FRuns;
  std::vector<char32_t> FChars;
  std::vector<int> FXs;
  QRect FClip;
};
