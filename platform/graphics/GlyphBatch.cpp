/*
 * Keeps deferred text as runs of glyph cells, each run holding its face, row, colour and the clip
 * current when added. Cover drops cells an opaque fill will hide, drawing at once any that
 * straddle its edge, and Flush draws the rest in order.
 */
#include "graphics/GlyphBatch.h"

#include <QPainter>
#include <algorithm>

#include "graphics/GlyphFace.h"

void TGlyphBatch::Add(TGlyphFace& Face, const char32_t* Chars, const int* Xs, int Count, int Top, const QColor& Color) {
  // The clip is copied into the run now, so a later SetClip does not change where this run is
  // drawn.
  TRun run{&Face, Top, Top + Face.Height(), Color, FClip, {}};
  run.Glyphs.reserve(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) {
    const char32_t c = Chars[i];
    // What DrawGlyphs leaves out takes no cell here either.
    if (c == U'\t' || c == U' ' || c == U'\r' || c == U'\n') continue;
    run.Glyphs.push_back({c, Xs[i], Xs[i] + Face.Advance(c)});
  }
  if (!run.Glyphs.empty()) FRuns.push_back(std::move(run));
}

void TGlyphBatch::Cover(QPainter& Painter, const QRect& Rect) {
  if (Rect.isEmpty()) return;
  const int left = Rect.left(), right = Rect.left() + Rect.width();
  const int top = Rect.top(), bottom = Rect.top() + Rect.height();
  for (TRun& run : FRuns) {
    if (run.Bottom <= top || run.Top >= bottom) continue;
    const bool rowInside = run.Top >= top && run.Bottom <= bottom;
    // Cells do not overlap and come in order of X: the first that may reach the rectangle.
    auto g = std::lower_bound(run.Glyphs.begin(), run.Glyphs.end(), left,
                              [](const TGlyph& G, int L) { return G.X < L; });
    // Step back one, since a cell starting before Left may reach into it: with cells at 0, 8 and
    // 16 and Left 10, lower_bound finds 16, and the step back reaches the cell at 8, which spans
    // to 16.
    if (g != run.Glyphs.begin()) --g;
    for (; g != run.Glyphs.end() && g->X < right; ++g) {
      if (g->Right <= g->X || g->Right <= left) continue;
      // A cell only partly inside, or in a row sticking out above or below the rectangle, is drawn
      // now under the fill; either way it is then marked dropped, so neither Flush nor a later
      // Cover draws it again.
      if (!rowInside || g->X < left || g->Right > right) Draw(Painter, run, &*g, &*g + 1);
      g->Right = g->X;
    }
  }
}

void TGlyphBatch::Flush(QPainter& Painter) {
  for (const TRun& run : FRuns) Draw(Painter, run, run.Glyphs.data(), run.Glyphs.data() + run.Glyphs.size());
  FRuns.clear();
}

void TGlyphBatch::Draw(QPainter& Painter, const TRun& Run, const TGlyph* From, const TGlyph* To) {
  FChars.clear();
  FXs.clear();
  for (const TGlyph* g = From; g != To; ++g) {
    if (g->Right <= g->X) continue;
    FChars.push_back(g->Char);
    FXs.push_back(g->X);
  }
  if (FChars.empty()) return;
  if (!Run.Clip.isNull()) {
    Painter.save();
    Painter.setClipRect(Run.Clip, Qt::IntersectClip);
  }
  Run.Face->DrawGlyphs(Painter, FChars.data(), FXs.data(), static_cast<int>(FChars.size()), Run.Top, Run.Color);
  if (!Run.Clip.isNull()) Painter.restore();
}
