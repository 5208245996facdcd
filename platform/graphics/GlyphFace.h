#pragma once
// A font as a table of character cells: every character has an integer advance and one glyph
// drawn at an exact integer position, with no kerning or shaping between neighbours. The memo
// and TCanvas both draw through it, so a run of text drawn alone lands pixel for pixel on the
// same run drawn inside a whole line. Platform-internal.
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

class QColor;
class QPainter;

class TGlyphFace {
 public:
  // The shared face of a font (one per distinct font description).
  static std::shared_ptr<TGlyphFace> For(const QFont& Font);
  explicit TGlyphFace(const QFont& Font);

  const QFont& Font() const { return FFont; }
  int Height() const { return FAscent + FDescent; }
  int Ascent() const { return FAscent; }
  int Descent() const { return FDescent; }
  int AveCharWidth() const { return FAveCharWidth; }
  // Tab stops every eight average characters, as the edit control sets them.
  int TabWidth() const { return FAveCharWidth * 8 > 0 ? FAveCharWidth * 8 : 8; }

  int Advance(char32_t C) { return Cell(C).Advance; }
  bool IsWide(char32_t C) const { return C >= 0x2E80; }

  // Draws glyphs whose left edges are at Xs[i] (device-independent pixels), top of the
  // cell at Top, in Color. Backgrounds are the caller's. Glyphs whose ink would leave their
  // own cell are clipped to it, so no glyph touches a neighbour's pixels.
  void DrawGlyphs(QPainter& Painter, const char32_t* Chars, const int* Xs, int Count, int Top, const QColor& Color);
  // Draws an underline under [X, X + Width) of a cell row at Top.
  void DrawUnderline(QPainter& Painter, int X, int Width, int Top, const QColor& Color) const;

 private:
  // All zero until resolved.
  struct TCell {
    int Advance = 0;
    quint32 Glyph = 0;
    quint8 FontIndex = 0;
    bool Clip = false;
    bool Resolved = false;
  };
  TCell& Cell(char32_t C) {
    if (C < 0x10000) {
      TCell& c = FBmp[C];
      if (!c.Resolved) c = Resolve(C);
      return c;
    }
    auto it = FAstral.find(C);
    if (it == FAstral.end()) it = FAstral.emplace(C, Resolve(C)).first;
    return it->second;
  }
  TCell Resolve(char32_t C);
  int FontIndexOf(const QRawFont& Raw);

  QFont FFont;
  std::vector<QRawFont> FRaw;  // 0: the font itself, 1: its Japanese fallback, then others
  int FAscent = 0, FDescent = 0, FAveCharWidth = 0;
  struct TFree {
    void operator()(TCell* Cells) const { std::free(Cells); }
  };
  std::unique_ptr<TCell[], TFree> FBmp;
  std::unordered_map<char32_t, TCell> FAstral;
  // Kept from call to call by DrawGlyphs.
  std::vector<quint32> FGlyphs;
  std::vector<QPointF> FPositions;
  QGlyphRun FRun;
};
