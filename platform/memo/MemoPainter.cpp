/*
 * Draws the memo into an off-screen QImage sized to the viewport and asks Qt to copy the changed
 * parts to the screen. Paint redraws the Dirty region, or the whole viewport, and batches the
 * text's glyphs until the end. RenderNow draws a few lines at once, outside a paint. The window DC
 * serves drawing done between paints through a painter on the image made on first use, and it
 * gathers touched rectangles until no hold remains. EndExternal flushes pending glyphs and closes
 * that painter, and it runs before any other painter opens on the image and before the image is
 * remade.
 */
#include "memo/MemoPainter.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "controls/Controls.h"
#include "graphics/GlyphBatch.h"
#include "graphics/GlyphFace.h"
#include "graphics/QtBridge.h"

TMemoPainter::TMemoPainter(TControl& Control, const TMemoText& Text, const TMemoScroll& Scroll,
                           const TMemoSelection& Sel, const TMemoCaret& Caret)
    : FControl(Control), FText(Text), FScroll(Scroll), FSel(Sel), FCaret(Caret) {
  // Inside Paint the paint's own painter is handed out. Outside it, one painter on the image is
  // made on first use and kept until EndExternal.
  FWindowDC = std::make_unique<TDeviceContext>(
      [this]() -> QPainter* {
        if (InPaint) return PaintPainter;
        if (FExternalPainter) return FExternalPainter;
        EnsureImage();
        if (Image.isNull()) return nullptr;
        FExternalPainter = new QPainter(&Image);
        return FExternalPainter;
      },
      [this](const QRect& Touched) {
        if (InPaint || !FExternalPainter) return;
        // Pieces of text on one row make one rectangle; the rows make the region.
        if (FRow.isEmpty()) {
          FRow = Touched;
        } else if (Touched.top() == FRow.top() && Touched.height() == FRow.height()) {
          FRow |= Touched;
        } else {
          FTouched += FRow;
          FRow = Touched;
        }
        // Without a hold each drawing reaches the screen at once. While held, drawings gather and
        // go out together when ReleaseDrawing brings the count to zero.
        if (FHolds == 0) EndExternal();
      });
  FWindowDC->SetGlyphBatch(&FPending);
}

TMemoPainter::~TMemoPainter() { delete FExternalPainter; }

void TMemoPainter::HoldDrawing() { ++FHolds; }

void TMemoPainter::ReleaseDrawing() {
  if (FHolds > 0 && --FHolds == 0) EndExternal();
}

void TMemoPainter::DrawPending() {
  if (FPending.Empty() || Image.isNull()) return;
  if (FExternalPainter) {
    FPending.Flush(*FExternalPainter);
  } else {
    QPainter p(&Image);
    FPending.Flush(p);
  }
}

void TMemoPainter::EndExternal() {
  // Pending glyphs are drawn before the painter is deleted, through that painter when one is open.
  DrawPending();
  if (!FExternalPainter) return;
  delete FExternalPainter;
  FExternalPainter = nullptr;
  FTouched += FRow;
  FRow = QRect();
  if (FScroll.Window && !FTouched.isEmpty()) FScroll.Window->viewport()->update(FTouched);
  FTouched = QRegion();
}

bool TMemoPainter::Paint(const QFont& Font, const std::function<void(HDC)>& PaintWindow) {
  QAbstractScrollArea* window = FScroll.Window;
  if (!window || InPaint) return false;
  // An open external painter is closed first, so only one painter works on the image.
  EndExternal();
  EnsureImage();
  if (Image.isNull()) return false;
  const QRegion region = Dirty.isEmpty() ? QRegion(QRect(QPoint(0, 0), window->viewport()->size())) : Dirty;
  Dirty = QRegion();
  QPainter painter(&Image);
  painter.setClipRegion(region);
  TDeviceContext dc(&painter);
  dc.SelectFont(Font);
  // The text's glyphs wait for the end of the paint: keys drawn over the text in this paint
  // take their cells, and each glyph is drawn once.
  TGlyphBatch glyphs;
  dc.SetGlyphBatch(&glyphs);
  InPaint = true;
  PaintPainter = &painter;
  try {
    PaintWindow(&dc);
  } catch (...) {
    glyphs.Flush(painter);
    InPaint = false;
    PaintPainter = nullptr;
    throw;
  }
  glyphs.Flush(painter);
  InPaint = false;
  PaintPainter = nullptr;
  painter.end();
  // A paint asked for outside Qt's own paint event still has to reach the screen.
  if (!InQtPaint) window->viewport()->update(region);
  return true;
}

void TMemoPainter::PaintWindow(HDC DC) {
  QPainter* p = DC ? DC->BeginDraw() : nullptr;
  if (!p) return;
  // Without clipping the whole image is drawn, measured in logical (device-independent) pixels.
  QRect clip = p->hasClipping() ? p->clipBoundingRect().toAlignedRect() : QRect(QPoint(0, 0), Image.deviceIndependentSize().toSize());
  DrawLines(*p, clip, DC->GlyphBatch());
  DC->EndDraw(clip);
}

void TMemoPainter::EnsureImage() {
  if (!FScroll.Window) return;
  const QSize size = FScroll.Window->viewport()->size();
  const qreal dpr = FScroll.Window->devicePixelRatioF();
  // Example: a 400x300 viewport at device pixel ratio 2 needs an 800x600 image. A change of either
  // size or ratio remakes the image, blank in the control's colour and wholly dirty.
  if (Image.isNull() || Image.size() != size * dpr || Image.devicePixelRatio() != dpr) {
    // The external painter draws on the old image, so it is ended before the image is replaced.
    EndExternal();
    Image = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(dpr);
    Image.fill(ToQColor(FControl.Color()));
    Dirty = QRegion(QRect(QPoint(0, 0), size));
  }
}

void TMemoPainter::InvalidateLines(int First, int End) {
  const QRect r = FScroll.LinesRect(First, End, FScroll.ViewHeight());
  if (r.isEmpty()) return;
  Dirty += r;
  FScroll.Window->viewport()->update(r);
}

void TMemoPainter::InvalidateRect(const QRect& R) {
  if (!FScroll.Window) return;
  const QRect r = R & QRect(QPoint(0, 0), FScroll.Window->viewport()->size());
  if (r.isEmpty()) return;
  Dirty += r;
  FScroll.Window->viewport()->update(r);
}

void TMemoPainter::InvalidateAll() {
  if (!FScroll.Window) return;
  Dirty = QRegion(QRect(QPoint(0, 0), FScroll.Window->viewport()->size()));
  FScroll.Window->viewport()->update();
}

void TMemoPainter::RenderNow(int First, int End, int Left, int Right) {
  if (!FScroll.Window || InPaint) return;
  EndExternal();
  EnsureImage();
  QRect r = FScroll.LinesRect(First, End, FScroll.Window->viewport()->height());
  if (r.isEmpty()) return;
  // A key's cells only: less to draw, to copy to the screen and to send to the server.
  const QRect columns = r & QRect(QPoint(std::max(Left, r.left()), r.top()), QPoint(std::min(Right, r.right() + 1) - 1, r.bottom()));
  if (!columns.isEmpty()) r = columns;
  {
    QPainter p(&Image);
    p.setClipRect(r);
    // The pending batch is clipped to the same rectangle while these lines are queued, then
    // unclipped.
    FPending.SetClip(r);
    DrawLines(p, r, &FPending);
    FPending.SetClip(QRect());
  }
  FScroll.Window->viewport()->update(r);
}

void TMemoPainter::DrawLines(QPainter& P, const QRect& Clip, TGlyphBatch* Batch) {
  const int h = std::max(1, FScroll.LineHeight());
  const int top = FScroll.TopLine;
  const int first = top + std::max(0, Clip.top()) / h;
  const int last = top + std::max(0, Clip.bottom()) / h;
  for (int line = first; line <= last; ++line) DrawLine(P, line, (line - top) * h, Clip, Batch);
}

void TMemoPainter::DrawLine(QPainter& P, int Line, int Y, const QRect& Clip, TGlyphBatch* Batch) {
  const TMemoLayout& layout = FScroll.Layout;
  TGlyphFace& face = *FScroll.Face;
  const int h = FScroll.LineHeight();
  const QColor bg = ToQColor(FControl.Color());
  const int width = std::max(Clip.right() + 1, FScroll.Window ? FScroll.Window->viewport()->width() : Clip.right() + 1);
  // The whole row is cleared first, at least as wide as the viewport. Rows past the last line get
  // only this.
  P.fillRect(QRect(0, Y, width, h), bg);
  if (Line >= layout.LineCount()) return;
  const Integer s = layout.LineStart(Line);
  const Integer e = layout.LineEnd(FText.Bytes(), Line);
  const QColor fg = ToQColor(FControl.Enabled() ? FControl.Font()->Color() : clGrayText);
  const QColor hlBg = ToQColor(clHighlight);
  const QColor hlFg = ToQColor(clHighlightText);
  const Integer lo = FSel.Lo(), hi = FSel.Hi();
  const int tab = face.TabWidth();
  std::vector<char32_t> chars;
  std::vector<int> xs;
  std::vector<char> sel;
  chars.reserve(static_cast<std::size_t>(e - s));
  xs.reserve(static_cast<std::size_t>(e - s));
  int x = 0;
  const int origin = TMemoScroll::Margin - FScroll.LeftX;
  const int right = Clip.right() + 1;
  Integer i = s;
  while (i < e) {
    int n;
    const char32_t c = FText.CharAt(i, n);
    // A tab reaches the next multiple of the tab width: with a tab width of 32 at x 40, it
    // advances 24.
    const int w = c == U'\t' ? tab - (x % tab) : face.Advance(c);
    const int px = origin + x;
    // Characters from the clip's right edge onward are not drawn.
    if (px >= right) break;
    // Characters whose cell ends 64 pixels or more left of the clip are skipped, yet they still
    // advance x so later characters keep their positions.
    if (px + w > Clip.left() - 64) {
      const bool selected = i >= lo && i < hi;
      // Selection backgrounds are filled now, one cell at a time, and the glyphs are drawn over
      // them afterwards.
      if (selected) P.fillRect(QRect(px, Y, w, h), hlBg);
      chars.push_back(c);
      xs.push_back(px);
      sel.push_back(selected ? 1 : 0);
    }
    x += w;
    i += n;
  }
  // Glyphs of equal colour go out together.
  std::size_t a = 0;
  while (a < chars.size()) {
    std::size_t b = a;
    while (b < chars.size() && sel[b] == sel[a]) ++b;
    if (Batch)
      Batch->Add(face, chars.data() + a, xs.data() + a, static_cast<int>(b - a), Y, sel[a] ? hlFg : fg);
    else
      face.DrawGlyphs(P, chars.data() + a, xs.data() + a, static_cast<int>(b - a), Y, sel[a] ? hlFg : fg);
    a = b;
  }
}

void TMemoPainter::DrawOverlay(QPainter& P) {
  const TMemoPreedit& preedit = FCaret.Preedit;
  if (!preedit.IsEmpty()) {
    // The composition shows inline: the rest of the line moves on after it and, when it wraps
    // onto rows of its own, the lines below move down by those rows.
    const TPreeditLayout l = FCaret.PreeditLayout();
    const QPoint at = l.PointAt(0);
    const int h = FScroll.LineHeight();
    const qreal dpr = Image.devicePixelRatio();
    QWidget* viewport = FScroll.Window ? FScroll.Window->viewport() : nullptr;
    const int vw = viewport ? viewport->width() : Image.width();
    const int vh = viewport ? viewport->height() : Image.height();
    const QColor bg = ToQColor(FControl.Color());
    auto copy = [&](const QRect& From, const QPoint& To) {
      // Source rectangles are scaled by the device pixel ratio: at ratio 2, logical (0, 32, 400,
      // 100) reads image pixels (0, 64, 800, 200).
      if (!From.isEmpty()) P.drawImage(To, Image, QRectF(QPointF(From.topLeft()) * dpr, QSizeF(From.size()) * dpr));
    };
    // Each extra row of the composition pushes the lines below down by one line height: 3 rows at
    // height 16 move them 32 pixels.
    const int added = (l.Rows - 1) * h;
    if (added > 0) {
      copy(QRect(0, at.y() + h, vw, vh - at.y() - h), QPoint(0, at.y() + h + added));
      P.fillRect(QRect(0, at.y() + h, vw, added), bg);
    }
    const QRect rest(at.x(), at.y(), std::max(0, vw - at.x()), h);
    // From the composition's start the row is blanked, and its text is drawn again from the image
    // at the composition's end.
    P.fillRect(rest, bg);
    copy(rest, l.End());
    DrawPreedit(P, preedit, l, *FScroll.Face, h, ToQColor(FControl.Font()->Color()));
  }
  // The caret is a filled rectangle in the font colour, drawn last so it lies over the
  // composition.
  if (FCaret.Shows(FControl.Enabled())) P.fillRect(FCaret.Rect(), ToQColor(FControl.Font()->Color()));
}
