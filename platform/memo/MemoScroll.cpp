/*
 * Works out where the memo's text sits in the window. It computes the inner view size without the
 * frame and any always-on bar, how many whole lines fit, the wrap width, and the scroll bars'
 * ranges and positions. TMemoScroll reads the text and selection it was built with, and reaches
 * the window through a guarded pointer, so each window-based measure gives 0 or an empty rectangle
 * once the window is gone. Rewrap has to run while LayoutStale holds and before UpdateScrollBars,
 * because the bar ranges come from the layout's line count and widest line. Offsets turn into
 * points, and points back into offsets, through the layout's line starts and the face's glyph
 * advances.
 */
#include "memo/MemoScroll.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "graphics/GlyphFace.h"

namespace {
// The window's inside along one side: its outer size less the frame and a scroll bar that
// always shows across that side.
int Inside(const QAbstractScrollArea& Window, int Outer, Qt::ScrollBarPolicy Policy, const QScrollBar* Bar) {
  // The frame is taken off on both sides, so a 100 px window with a 2 px frame leaves 96 px before
  // any bar.
  int n = Outer - 2 * Window.frameWidth();
  // Only a bar that is always on is subtracted; a bar shown as needed is not counted here.
  if (Policy == Qt::ScrollBarAlwaysOn) n -= Window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Bar);
  return std::max(0, n);
}
}  // namespace

// Dropping the face makes the next get build one for this font, so several Set calls before any
// use build a single face.
void TMemoFace::Set(const QFont& Font) {
  FFont = Font;
  FFace.reset();
}

TGlyphFace* TMemoFace::get() const {
  // FFace is mutable so that a const get can create the face the first time it is asked for.
  if (!FFace) FFace = TGlyphFace::For(FFont);
  return FFace.get();
}

int TMemoScroll::ViewWidth() const {
  return Window ? Inside(*Window, Window->width(), Window->verticalScrollBarPolicy(), Window->verticalScrollBar()) : 0;
}

int TMemoScroll::ViewHeight() const {
  return Window ? Inside(*Window, Window->height(), Window->horizontalScrollBarPolicy(), Window->horizontalScrollBar()) : 0;
}

int TMemoScroll::LineHeight() const { return Face->Height(); }

// At least one line counts as visible even in a view shorter than a line, and a zero line height
// is treated as 1 to avoid dividing by zero; a 100 px view with 16 px lines gives 6.
int TMemoScroll::VisibleLines() const { return std::max(1, ViewHeight() / std::max(1, LineHeight())); }

// With 20 lines and 6 visible the top line can go to 14; with fewer lines than fit it stays at 0.
int TMemoScroll::MaxTopLine() const { return std::max(0, Layout.LineCount() - VisibleLines()); }

// A 200 px view wraps at 196 px, after a 2 px margin on each side; 0 means lines are not wrapped.
int TMemoScroll::WrapWidth() const { return WordWrap ? std::max(ViewWidth() - 2 * Margin, 1) : 0; }

void TMemoScroll::Rewrap(Integer First) {
  // The top line's first offset is read before the layout is rebuilt, so the same text can be
  // found again in the new lines.
  const Integer topOffset = Layout.LineStart(std::min(TopLine, Layout.LineCount() - 1));
  LayoutWidth = WrapWidth();
  Layout.Reset(FText.Bytes(), Face.get(), LayoutWidth, First);
  // The new top line is clamped so that the last page cannot scroll past the end.
  TopLine = std::min(Layout.LineFromChar(topOffset), MaxTopLine());
  if (WordWrap) LeftX = 0;
}

void TMemoScroll::UpdateScrollBars() {
  if (!Window || Deferred) return;
  // SyncingBars stays set while the bar settings below are changed, marking those changes as made
  // here.
  SyncingBars = true;
  QScrollBar* v = Window->verticalScrollBar();
  // Not under the user's pointer while the thumb is held: the guess of the rest's lines changes
  // as it is wrapped (the bar is brought in line when the thumb is let go).
  if (!v->isSliderDown()) {
    // The range includes RestExtra, and the value is mapped through BarOf, so the thumb stands for
    // a place in the whole text even before all of it is wrapped.
    v->setRange(0, MaxTopLine() + RestExtra());
    v->setPageStep(VisibleLines());
    v->setSingleStep(1);
    v->setValue(BarOf(TopLine));
  }
  QScrollBar* h = Window->horizontalScrollBar();
  if (WordWrap) {
    h->setRange(0, 0);
  } else {
    const int vw = ViewWidth();
    h->setRange(0, std::max(0, Layout.MaxWidth() + 2 * Margin + Face->AveCharWidth() - vw));
    h->setPageStep(std::max(1, vw));
    h->setSingleStep(std::max(1, Face->AveCharWidth()));
    h->setValue(LeftX);
  }
  SyncingBars = false;
}

int TMemoScroll::LineOf(Integer Offset, bool AtLineEnd) const {
  const int line = Layout.LineFromChar(Offset);
  // An offset that starts a line and also ends the line before it marks a soft wrap; with
  // AtLineEnd set it belongs to the earlier line.
  if (AtLineEnd && line > 0 && Layout.LineStart(line) == Offset && Layout.LineEnd(FText.Bytes(), line - 1) == Offset)
    return line - 1;
  return line;
}

int TMemoScroll::XOf(int Line, Integer Offset) const {
  // The x is counted from the margin, minus the sideways scroll, plus the measured width from the
  // line's start up to Offset.
  return Margin - LeftX + Layout.Measure(FText.Bytes(), Layout.LineStart(Line), Offset);
}

QPoint TMemoScroll::PointOf(Integer Offset, bool AtLineEnd) const {
  const int line = LineOf(Offset, AtLineEnd);
  return QPoint(XOf(line, Offset), (line - TopLine) * LineHeight());
}

Integer TMemoScroll::OffsetAt(int Line, int X, bool& PastEnd) const {
  const Integer s = Layout.LineStart(Line);
  const Integer e = Layout.LineEnd(FText.Bytes(), Line);
  const int tab = Face->TabWidth();
  int x = Margin - LeftX;
  Integer i = s;
  PastEnd = false;
  while (i < e) {
    int n;
    const char32_t c = FText.CharAt(i, n);
    // A tab reaches the next tab stop, counted from the line's text start: with a 32 px tab at 40
    // px it is 24 px wide.
    const int w = c == U'\t' ? tab - ((x - Margin + LeftX) % tab) : Face->Advance(c);
    // A point left of a character's middle (rounded up) falls before that character, so a click on
    // its right half lands after it.
    if (X < x + (w + 1) / 2) return i;
    x += w;
    i += n;
  }
  // Past the end of a wrapped line the caret stays on it, before the next line's first character.
  PastEnd = true;
  return e;
}

TCharPos TMemoScroll::CharFromPoint(int X, int Y, bool& PastEnd) const {
  const int h = std::max(1, LineHeight());
  // Negative Y rounds down rather than toward zero: Y = -1 with 16 px lines gives the line above
  // TopLine.
  int line = TopLine + (Y >= 0 ? Y / h : -((-Y + h - 1) / h));
  line = std::clamp(line, 0, Layout.LineCount() - 1);
  return TCharPos{OffsetAt(line, X, PastEnd), line};
}

bool TMemoScroll::StaysAtLineEnd(int Line, Integer Offset, bool PastEnd) const {
  // This holds only when the next line starts exactly at Offset, that is, at a wrap with no line
  // break between the lines.
  return PastEnd && Line + 1 < Layout.LineCount() && Layout.LineStart(Line + 1) == Offset;
}

QRect TMemoScroll::LinesRect(int First, int End, int Bottom) const {
  if (!Window) return QRect();
  const int h = LineHeight();
  const int y0 = std::max(0, (First - TopLine) * h);
  // The bottom edge is clipped at Bottom, and lines above TopLine are clipped at 0.
  const int y1 = std::min(Bottom, (End - TopLine) * h);
  if (y1 <= y0) return QRect();
  return QRect(0, y0, Window->viewport()->width(), y1 - y0);
}
