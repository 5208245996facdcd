#pragma once
// The memo's window content: a backing image that paints fill, the region still to be painted,
// the drawing of the lines, and the composition and the caret drawn over the image as it goes
// to the screen. Platform-internal.
#include <QImage>
#include <QRegion>
#include <climits>
#include <functional>
#include <memory>

#include "controls/ControlCanvas.h"
#include "graphics/GlyphBatch.h"
#include "memo/MemoCaret.h"

class QFont;
class QPainter;
class TControl;
class TGlyphBatch;

class TMemoPainter {
 public:
  TMemoPainter(TControl& Control, const TMemoText& Text, const TMemoScroll& Scroll, const TMemoSelection& Sel,
               const TMemoCaret& Caret);
  ~TMemoPainter();

  QImage Image;
  QRegion Dirty;  // what the next WM_PAINT redraws
  bool InPaint = false;
  bool InQtPaint = false;
  QPainter* PaintPainter = nullptr;
  // Drawing outside a paint lands on the image through this context.
  TDeviceContext* WindowDC() { return FWindowDC.get(); }
  // Between these, drawing outside a paint goes through one painter on the image, and the
  // screen hears of what it touched when the last hold ends (or whenever the image is painted
  // otherwise). Without a hold each drawing operation opens and ends a painter of its own.
  void HoldDrawing();
  void ReleaseDrawing();

  // Paints the invalid region of the image (all of it when none is) through PaintWindow, which
  // gets a context on the image clipped to that region. False when there is nothing to paint on.
  bool Paint(const QFont& Font, const std::function<void(HDC)>& PaintWindow);
  // The control's own drawing into DC: the lines in its clip.
  void PaintWindow(HDC DC);
  void EnsureImage();
  void InvalidateLines(int First, int End);
  void InvalidateAll();
  void InvalidateRect(const QRect& R);
  // Draws lines [First, End) into the image at once, without a paint.
  // Left and Right narrow it to the columns [Left, Right) of the viewport. The glyphs wait for
  // keys drawn over them outside a paint (DrawPending).
  void RenderNow(int First, int End, int Left = 0, int Right = INT_MAX);
  // Draws the glyphs RenderNow put off; before the image goes to the screen.
  void DrawPending();
  // With a Batch the glyphs are put off into it (a paint's), the backgrounds drawn at once.
  void DrawLines(QPainter& P, const QRect& Clip, TGlyphBatch* Batch = nullptr);
  void DrawLine(QPainter& P, int Line, int Y, const QRect& Clip, TGlyphBatch* Batch = nullptr);
  // The composition and the caret, over the image on the screen.
  void DrawOverlay(QPainter& P);

 private:
  TControl& FControl;
  const TMemoText& FText;
  const TMemoScroll& FScroll;
  const TMemoSelection& FSel;
  const TMemoCaret& FCaret;
  // Ends the painter of the drawing outside a paint and schedules what it touched.
  void EndExternal();
  QPainter* FExternalPainter = nullptr;
  // RenderNow's glyphs: text drawn opaquely over them before they go out (a key coloured
  // after an edit) takes their cells, so each cell's glyph is drawn once.
  TGlyphBatch FPending;
  int FHolds = 0;
  // What the external painter touched: whole rows before FRow, and FRow on the row being drawn.
  QRegion FTouched;
  QRect FRow;
  std::unique_ptr<TDeviceContext> FWindowDC;
};
