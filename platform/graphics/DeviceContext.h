#pragma once
// A device context (HDC): a surface being drawn on, and the font selected into it.
#include <functional>
#include <memory>

class QPainter;
class QFont;
class QRect;
class TGlyphBatch;

// During a window paint it stands for the paint; outside a paint, a control hands out one that
// draws onto its window. Platform-internal members.
class TDeviceContext {
 public:
  // Draws through Painter, which stays owned by the caller.
  explicit TDeviceContext(QPainter* Painter);
  // Opens a painter per drawing operation: Begin gives it, End gets what was touched.
  TDeviceContext(std::function<QPainter*()> Begin, std::function<void(const QRect&)> End);
  ~TDeviceContext();

  // The font selected into the context (the last canvas font that drew here).
  const QFont& SelectedFont() const;
  void SelectFont(const QFont& Font);

  // A painter to draw with. Glyphs the context put off are drawn first, so what comes after
  // lands over them.
  QPainter* BeginDraw();
  // The same for text about to be drawn opaquely over Covered: put-off glyphs under it are
  // dropped instead of drawn.
  QPainter* BeginText(const QRect& Covered);
  // A painter whose state (its clip) is read; nothing is drawn.
  QPainter* BeginRead();
  void EndDraw(const QRect& Touched);

  // Glyphs put off (TGlyphBatch): a paint's, or outside a paint those its window drew last.
  TGlyphBatch* GlyphBatch() const { return FBatch; }
  void SetGlyphBatch(TGlyphBatch* Batch) { FBatch = Batch; }

 private:
  QPainter* FPainter = nullptr;
  std::function<QPainter*()> FBegin;
  std::function<void(const QRect&)> FEnd;
  std::unique_ptr<QFont> FFont;
  TGlyphBatch* FBatch = nullptr;
};
using HDC = TDeviceContext*;
