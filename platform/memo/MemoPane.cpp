#include "memo/MemoPane.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "controls/Controls.h"
#include "graphics/GlyphFace.h"
#include "graphics/QtBridge.h"

namespace {
// A new text is wrapped this far at once (many screens full), the rest in slices of the second
// size between the window's events: a large document shows, scrolls and takes keys at once.
constexpr Integer kFirstLayout = 1 << 18;
constexpr Integer kLayoutSlice = 2 << 20;
}  // namespace

TMemoPane::TMemoPane(TControl& Control, TMemoDocument& Doc)
    : Doc(Doc), Scroll(Doc, Sel), Caret(Scroll, Sel), Painter(Control, Doc, Scroll, Sel, Caret), FControl(Control) {
  Doc.SetListener(this);
}

TMemoPane::~TMemoPane() {
  // The thread wrapping the rest wakes the timer below: it ends first.
  Scroll.Layout.StopAside(Doc.Bytes());
  Doc.SetListener(nullptr);
}

void TMemoPane::SetWindow(QAbstractScrollArea* Window) { Scroll.Window = Window; }

void TMemoPane::UpdateFace() { Scroll.Face.Set(ToQFont(*FControl.Font())); }

void TMemoPane::EnsureLayout() {
  if (Scroll.LayoutStale()) Relayout();
}

void TMemoPane::Relayout(Integer First) {
  if (Scroll.Deferred) {
    Scroll.LayoutWidth = -2;
    return;
  }
  Scroll.Rewrap(First);
  Scroll.UpdateScrollBars();
  Painter.InvalidateAll();
  WrapRest();
}

void TMemoPane::WrapRest() {
  if (Scroll.Layout.Complete()) return;
  if (!FLayoutSlices) {
    FLayoutSlices = std::make_unique<QTimer>();
    FLayoutSlices->setSingleShot(true);
    QObject::connect(FLayoutSlices.get(), &QTimer::timeout, [this] { ContinueLayout(); });
  }
  // On a thread of its own where the rest is one run of bytes, else in slices between events.
  QTimer* timer = FLayoutSlices.get();
  if (Scroll.Layout.WrapAside(Doc.Bytes(), [this, timer] {
        QMetaObject::invokeMethod(timer, [this] { ContinueLayout(); }, Qt::QueuedConnection);
      }))
    return;
  FLayoutSlices->start(0);
}

void TMemoPane::ContinueLayout() {
  TMemoLayout& layout = Scroll.Layout;
  if (layout.Complete()) return;
  const int pending = layout.PendingLine(), count = layout.LineCount();
  const bool aside = layout.WrappingAside();
  if (aside) {
    if (!layout.Take(Doc.Bytes())) return;
  } else {
    layout.Extend(Doc.Bytes(), kLayoutSlice);
  }
  LinesCame(pending, count);
  if (!aside && !layout.Complete()) FLayoutSlices->start(0);
}

void TMemoPane::CompleteLayout() {
  if (Scroll.Layout.Complete()) return;
  const int pending = Scroll.Layout.PendingLine(), count = Scroll.Layout.LineCount();
  Scroll.Layout.Extend(Doc.Bytes(), MaxMemoText);
  LinesCame(pending, count);
}

void TMemoPane::LinesCame(int Pending, int Count) {
  // A view of the lines wrapped ahead keeps its text as the rest's lines come in before them.
  if (Scroll.TopLine > Pending) Scroll.TopLine += Scroll.Layout.LineCount() - Count;
  Scroll.UpdateScrollBars();
  // The line that stood for the rest shows anew where it showed.
  if (Pending >= Scroll.TopLine && Pending <= Scroll.TopLine + Scroll.VisibleLines()) Painter.InvalidateAll();
}

void TMemoPane::Resized() {
  if (!Scroll.Window) return;
  EnsureLayout();
  Scroll.TopLine = std::min(Scroll.TopLine, Scroll.MaxTopLine());
  Scroll.UpdateScrollBars();
}

// ---- selection and view --------------------------------------------------------------------

void TMemoPane::SetSelection(Integer NewAnchor, Integer NewCaret, bool KeepDesiredX) {
  NewAnchor = Doc.Snap(NewAnchor);
  NewCaret = Doc.Snap(NewCaret);
  TMemoLayout& rest = Scroll.Layout;
  if (!rest.Complete() && std::max(NewAnchor, NewCaret) > rest.Pending()) {
    // Near the end of a large text the end is wrapped ahead of the rest, at once.
    if (rest.EndAt() < 0) rest.WrapEnd(Doc.Bytes());
    if (rest.EndAt() < 0 || std::max(NewAnchor, NewCaret) < rest.EndAt()) CompleteLayout();
  }
  if (!KeepDesiredX) Sel.DesiredX = -1;
  if (NewAnchor == Sel.Anchor && NewCaret == Sel.Caret) {
    Caret.Moved();
    return;
  }
  const TMemoLayout& layout = Scroll.Layout;
  const int a0 = layout.LineFromChar(Sel.Lo()), a1 = layout.LineFromChar(Sel.Hi());
  const int b0 = layout.LineFromChar(std::min(NewAnchor, NewCaret));
  const int b1 = layout.LineFromChar(std::max(NewAnchor, NewCaret));
  const bool hadSel = !Sel.Empty();
  Sel.Anchor = NewAnchor;
  Sel.Caret = NewCaret;
  if (hadSel) Painter.InvalidateLines(a0, a1 + 1);
  if (!Sel.Empty()) Painter.InvalidateLines(b0, b1 + 1);
  Doc.SealUndo();
  Caret.Moved();
  if (OnSelectionChanged) OnSelectionChanged();
  if (Watcher) Watcher->SelectionMoved();
}

void TMemoPane::MoveCaret(Integer P, bool Extend, bool KeepDesiredX) {
  SetSelection(Extend ? Sel.Anchor : P, P, KeepDesiredX);
}

void TMemoPane::NotifyScroll(UINT Msg, UINT Code) {
  if (FInScrollMessage) return;  // the scroll message being handled is the notice itself
  FScrollNotifying = true;
  try {
    FControl.Perform(Msg, Code, 0);
  } catch (...) {
    FScrollNotifying = false;
    throw;
  }
  FScrollNotifying = false;
}

void TMemoPane::SetTopLine(int Line, UINT Code) {
  TMemoLayout& layout = Scroll.Layout;
  if (!layout.Complete() && Line <= layout.PendingLine() && Line + Scroll.VisibleLines() >= layout.PendingLine()) {
    // The view would show the line that stands for the text not wrapped yet. Sent to the end,
    // it shows the end wrapped ahead of the rest; up from the end, or with the thumb, more of the
    // end; down to it from above, the rest is wrapped first.
    const bool thumb = Code == SB_THUMBTRACK;
    if (layout.EndAt() < 0 && Line >= Scroll.MaxTopLine() && layout.WrapEnd(Doc.Bytes()) &&
        Scroll.MaxTopLine() > layout.PendingLine())
      Line = Scroll.MaxTopLine();
    else if (layout.EndAt() >= 0 && (Scroll.TopLine > layout.PendingLine() || thumb))
      Line = ReachUp(Line);
    else
      CompleteLayout();
  }
  Line = std::clamp(Line, 0, Scroll.MaxTopLine());
  if (Line == Scroll.TopLine) return;
  Scroll.TopLine = Line;
  Scroll.UpdateScrollBars();
  Painter.InvalidateAll();
  Caret.Moved();
  NotifyScroll(WM_VSCROLL, Code == SB_THUMBPOSITION || Code == SB_THUMBTRACK ? (Code | (static_cast<UINT>(Line & 0xFFFF) << 16)) : Code);
}

int TMemoPane::ReachUp(int Line) {
  TMemoLayout& layout = Scroll.Layout;
  while (!layout.Complete() && layout.EndAt() >= 0 && Line <= layout.PendingLine()) {
    const int pending = layout.PendingLine(), count = layout.LineCount();
    if (layout.WrapEnd(Doc.Bytes())) LinesCame(pending, count);
    else CompleteLayout();
    Line += layout.LineCount() - count;
  }
  return Line;
}

void TMemoPane::SetLeftX(int X, UINT Code) {
  if (Scroll.WordWrap) X = 0;
  X = std::max(0, X);
  if (X == Scroll.LeftX) return;
  Scroll.LeftX = X;
  Scroll.UpdateScrollBars();
  Painter.InvalidateAll();
  Caret.Moved();
  NotifyScroll(WM_HSCROLL, Code);
}

bool TMemoPane::ScrollToCaret() {
  const int line = Scroll.CaretLine();
  // A composition's cursor may stand rows below the caret's line or further right on it.
  int rows = 0, dx = 0;
  if (!Caret.Preedit.IsEmpty()) {
    const TPreeditLayout l = Caret.PreeditLayout();
    const QPoint at = l.PointAt(0), cursor = l.PointAt(Caret.Preedit.Cursor);
    rows = (cursor.y() - at.y()) / std::max(1, Scroll.LineHeight());
    dx = cursor.x() - at.x();
  }
  const int vis = Scroll.VisibleLines();
  bool scrolled = false;
  if (line < Scroll.TopLine) {
    SetTopLine(line, SB_THUMBPOSITION);
    scrolled = true;
  } else if (line + rows >= Scroll.TopLine + vis) {
    SetTopLine(line + rows - vis + 1, SB_THUMBPOSITION);
    scrolled = true;
  }
  if (!Scroll.WordWrap) {
    const int x = Scroll.Layout.Measure(Doc.Bytes(), Scroll.Layout.LineStart(line), Sel.Caret) + dx;
    const int vw = std::max(1, Scroll.ViewWidth() - 2 * TMemoScroll::Margin);
    if (x < Scroll.LeftX) {
      SetLeftX(std::max(0, x - vw / 4), SB_THUMBPOSITION);
      scrolled = true;
    } else if (x >= Scroll.LeftX + vw) {
      SetLeftX(x - vw + vw / 4, SB_THUMBPOSITION);
      scrolled = true;
    }
  }
  return scrolled;
}

void TMemoPane::ScrollMessage(bool Vertical, UINT Code, int Pos) {
  if (FScrollNotifying) return;  // the control has already scrolled
  const int cur = Vertical ? Scroll.TopLine : Scroll.LeftX;
  const int line = Vertical ? 1 : Scroll.Face->AveCharWidth();
  const int page = Vertical ? std::max(1, Scroll.VisibleLines() - 1) : std::max(1, Scroll.ViewWidth() - 2 * TMemoScroll::Margin);
  int target = cur;
  switch (Code) {
    case SB_LINEUP: target = cur - line; break;
    case SB_LINEDOWN: target = cur + line; break;
    case SB_PAGEUP: target = cur - page; break;
    case SB_PAGEDOWN: target = cur + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: target = Pos; break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = Vertical ? Scroll.MaxTopLine() : Scroll.Window->horizontalScrollBar()->maximum(); break;
    default: return;
  }
  // Scroll, then let the message itself be the notice (no second one).
  FInScrollMessage = true;
  if (Vertical) SetTopLine(target, Code);
  else SetLeftX(target, Code);
  FInScrollMessage = false;
}

int TMemoPane::LineOfBar(int Value, bool Thumb) const {
  const TMemoLayout& layout = Scroll.Layout;
  const int pending = layout.PendingLine(), extra = Scroll.RestExtra();
  const int above = pending - Scroll.VisibleLines() - 1;
  if (layout.Complete()) return Value;
  // The thumb just above the text not wrapped yet stays on the wrapped text above it; a step
  // down there goes on into it (the rest is wrapped first).
  if (Value <= pending) return Thumb && above >= 0 ? std::min(Value, above) : Value;
  // Past the place the text not wrapped yet takes: the lines wrapped ahead of it.
  if (Value > pending + extra) return Value - extra;
  // Within it, the wrapped text on the nearer side: the last page above it, or the lines wrapped
  // ahead below it (the end is wrapped ahead when the view goes to the last page), reaching up
  // by a page at most (a page up from them wraps one more piece above them).
  if (above >= 0 && 2 * (Value - pending) <= extra) return above;
  if (layout.EndAt() < 0) return Scroll.MaxTopLine();
  return std::max(Value - extra, pending + 1 - Scroll.VisibleLines());
}

void TMemoPane::ScrollBarsMoved() {
  if (Scroll.SyncingBars) return;
  const int vcode = Scroll.LastVAction;
  const int v = LineOfBar(Scroll.Window->verticalScrollBar()->value(), vcode == SB_THUMBTRACK);
  const int h = Scroll.Window->horizontalScrollBar()->value();
  if (v != Scroll.TopLine) {
    Scroll.LastVAction = SB_THUMBTRACK;
    SetTopLine(v, static_cast<UINT>(vcode));
  }
  if (h != Scroll.LeftX && !Scroll.WordWrap) {
    const int code = Scroll.LastHAction;
    Scroll.LastHAction = SB_THUMBTRACK;
    SetLeftX(h, static_cast<UINT>(code));
  }
}

Integer TMemoPane::LineIndex(Integer Line) {
  EnsureLayout();
  if (Line == -1) Line = Scroll.CaretLine();
  if (Line < 0 || Line >= Scroll.Layout.LineCount()) return -1;
  return Scroll.Layout.LineStart(Line);
}

// ---- edits -----------------------------------------------------------------------------------

bool TMemoPane::Replace(Integer Pos, Integer Count, AnsiString Text, TEditKind Kind) {
  if (!Doc.Replace(Pos, Count, std::move(Text), Kind, Sel.Anchor, Sel.Caret)) return false;
  // An invalid byte before the edit may now read as one character with the new text.
  Sel.Anchor = Sel.Caret = Doc.Snap(Sel.Caret);
  Edited();
  return true;
}

void TMemoPane::ReplaceSelection(const AnsiString& Text, TEditKind Kind) {
  // Typing over a selection is an edit of its own, not more typing.
  if (!Sel.Empty() && Kind == TEditKind::Typing) Kind = TEditKind::Other;
  Replace(Sel.Lo(), Sel.Hi() - Sel.Lo(), Text, Kind);
}

void TMemoPane::Undo(bool Redo) {
  Integer anchor, caret;
  if (!Doc.Undo(Redo, anchor, caret)) return;
  Sel.Anchor = anchor;
  Sel.Caret = caret;
  Sel.CaretAtLineEnd = false;
  Sel.DesiredX = -1;
  Painter.InvalidateLines(Scroll.Layout.LineFromChar(Sel.Lo()), Scroll.Layout.LineFromChar(Sel.Hi()) + 1);
  Edited();
}

void TMemoPane::Edited() {
  ScrollToCaret();
  Caret.Moved();
  if (Watcher) Watcher->SelectionMoved();
  if (OnChange) OnChange();
}

void TMemoPane::SetText(const AnsiString& Value) {
  EnsureLayout();
  if (Doc.Assign(Value) && OnChange) OnChange();
}

void TMemoPane::SetText(AnsiString&& Value) {
  EnsureLayout();
  if (Doc.Assign(std::move(Value)) && OnChange) OnChange();
}

// ---- the document's changes ----------------------------------------------------------------

void TMemoPane::TextChanging(Integer Pos, Integer Removed) {
  TMemoLayout& layout = Scroll.Layout;
  // The wrap of a rest that goes whole is not waited for: the layout's Edit drops it.
  const bool restGoes = layout.DeletesRest(Pos, Removed);
  // The lines wrapped ahead keep their place only while the rest and the line break before them
  // stay: an edit there wraps the rest first.
  if (!restGoes && layout.EndAt() >= 0 && Pos < layout.EndAt() && Pos + Removed >= layout.Pending()) CompleteLayout();
  // The thread wrapping the rest reads it as it is: it stops before the rest changes.
  const bool inEnd = layout.EndAt() >= 0 && Pos >= layout.EndAt();
  if (!restGoes && layout.WrappingAside() && !inEnd && Pos + Removed >= layout.Pending()) {
    Scroll.Layout.StopAside(Doc.Bytes());
    Scroll.UpdateScrollBars();
  }
  if (Watcher) Watcher->TextChanging(Pos, Removed);
}

void TMemoPane::TextChanged(Integer Pos, Integer Removed, Integer Inserted) {
  // The lines are brought in step with nothing selected, the caret after the new text.
  Sel.CollapseTo(Pos + Inserted);
  TMemoLayout& layout = Scroll.Layout;
  const int oldMaxWidth = layout.MaxWidth();
  const TMemoLayout::TChange ch = layout.Edit(Doc.Bytes(), Pos, Removed, Inserted);
  if (ch.CountChanged) {
    Scroll.UpdateScrollBars();
    Painter.InvalidateLines(ch.FirstLine, std::max(layout.LineCount(), Scroll.TopLine + Scroll.VisibleLines() + 1));
    // Lines gone below the view: the view comes back to the last page, where the scroll bar can be.
    if (Scroll.TopLine > Scroll.MaxTopLine()) SetTopLine(Scroll.MaxTopLine(), SB_THUMBPOSITION);
  } else {
    // A longer line widens the sideways range even when no line was added.
    if (!Scroll.WordWrap && layout.MaxWidth() != oldMaxWidth) Scroll.UpdateScrollBars();
    // Drawn at once, as the system control does, without a paint: a descendant that colours
    // the text redraws what it needs from Change. Cells are drawn alone, so on a line of its
    // own the change starts at the edit; text typed in only moves what follows to the right.
    int left = 0, right = INT_MAX;
    if (ch.EndLine == ch.FirstLine + 1 && Pos >= layout.LineStart(ch.FirstLine)) {
      left = Scroll.XOf(ch.FirstLine, Pos);
      if (Removed == 0) right = Scroll.XOf(ch.FirstLine, layout.LineEnd(Doc.Bytes(), ch.FirstLine));
    }
    Painter.RenderNow(ch.FirstLine, ch.EndLine, left, right);
  }
  // An edit that reached the rest stopped the thread wrapping it.
  if (!layout.Complete() && !layout.WrappingAside()) WrapRest();
  if (Watcher) Watcher->TextChanged(Pos, Removed, Inserted);
}

void TMemoPane::TextReset() {
  Sel.Anchor = Sel.Caret = 0;
  Sel.CaretAtLineEnd = false;
  Scroll.TopLine = 0;
  Scroll.LeftX = 0;
  Scroll.LayoutWidth = -2;
  Scroll.Layout = TMemoLayout();
  Relayout(kFirstLayout);
  Scroll.UpdateScrollBars();
  Painter.InvalidateAll();
  Caret.Moved();
  if (Watcher) {
    Watcher->TextReset();
    Watcher->SelectionMoved();
  }
}
