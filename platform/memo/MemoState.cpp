/*
 * Holds the memo's live state and does its editing: the byte buffer, the wrapped layout, the
 * selection, the scroll position, undo and redo steps, an off-screen image of drawn lines and the
 * input method's composition. DefaultKeyDown turns a key into either a caret move or a Replace
 * call. Replace records or merges an undo step, applies the bytes to the buffer and layout,
 * redraws the touched lines and scrolls to the caret. Offsets are bytes kept on character starts
 * by Snap, and CR LF counts as one character. Lines are drawn into Image, DrawOverlay adds the
 * composition and caret on top, and scroll changes go back to the control as scroll messages
 * through NotifyScroll.
 */
#include "memo/MemoState.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "system/CodePage.h"
#include "rtl/Consts.h"
#include "memo/MemoView.h"
#include "graphics/QtBridge.h"
#include "rtl/SysUtils.h"

TMemoState::TMemoState(TMemo* Self) : Self(Self), Lines(std::make_unique<TMemoLines>(Self)) {}

// ---- geometry ----------------------------------------------------------------------------

int TMemoState::ViewWidth() const {
  if (!View) return 0;
  int w = View->width() - 2 * View->frameWidth();
  if (View->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
    w -= View->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, View->verticalScrollBar());
  return std::max(0, w);
}

int TMemoState::ViewHeight() const {
  if (!View) return 0;
  int h = View->height() - 2 * View->frameWidth();
  if (View->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
    h -= View->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, View->horizontalScrollBar());
  return std::max(0, h);
}

int TMemoState::VisibleLines() const { return std::max(1, ViewHeight() / std::max(1, LineHeight())); }

int TMemoState::MaxTopLine() const { return std::max(0, Layout.LineCount() - VisibleLines()); }

// The face is rebuilt from the control's current font on each call.
void TMemoState::UpdateFace() { Face = TGlyphFace::For(ToQFont(*Self->Font())); }

int TMemoState::WrapWidth() const {
  // Lines wrap at the client width; every line holds at least one character however narrow.
  return WordWrap ? std::max(ViewWidth() - 2 * Margin, 1) : 0;
}

void TMemoState::EnsureLayout() {
  // LayoutWidth starts at -2, which no WrapWidth result (0 or at least 1) can equal, so the first
  // call always lays out.
  if (WrapWidth() != LayoutWidth) Relayout();
}

void TMemoState::Relayout() {
  // The top line's offset is taken before Reset, so the same text stays at the top after
  // rewrapping.
  const Integer topOffset = Layout.LineStart(std::min(TopLine, Layout.LineCount() - 1));
  LayoutWidth = WrapWidth();
  Layout.Reset(Buf, Face.get(), LayoutWidth);
  TopLine = std::min(Layout.LineFromChar(topOffset), MaxTopLine());
  if (WordWrap) LeftX = 0;
  // The bar ranges and the whole view depend on the new layout, so both are refreshed after it.
  UpdateScrollBars();
  InvalidateAll();
}

void TMemoState::UpdateScrollBars() {
  if (!View) return;
  SyncingBars = true;
  QScrollBar* v = View->verticalScrollBar();
  // Unlike TMemoScroll, this range has no allowance for text not yet wrapped.
  v->setRange(0, MaxTopLine());
  v->setPageStep(VisibleLines());
  v->setSingleStep(1);
  v->setValue(TopLine);
  QScrollBar* h = View->horizontalScrollBar();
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

void TMemoState::EnsureImage() {
  if (!View) return;
  const QSize size = View->viewport()->size();
  const qreal dpr = View->devicePixelRatioF();
  // The image is measured in device pixels and rebuilt when the viewport size or its pixel ratio
  // changes; a new image is filled with the control colour and all of it is marked dirty.
  if (Image.isNull() || Image.size() != size * dpr || Image.devicePixelRatio() != dpr) {
    Image = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(dpr);
    Image.fill(ToQColor(Self->Color()));
    Dirty = QRegion(QRect(QPoint(0, 0), size));
  }
}

// ---- characters ----------------------------------------------------------------------------

char32_t TMemoState::CharAt(Integer P, int& N) const {
  char tmp[4];
  std::size_t avail;
  const char* p = Buf.CharPtr(P, tmp, avail);
  // avail tells DecodeChar how many bytes may be read from p; N receives the byte length of the
  // character.
  return DecodeChar(p, avail, N);
}

Integer TMemoState::NextChar(Integer P) const {
  const Integer len = Len();
  if (P >= len) return len;
  // CR LF is stepped over as one character.
  if (Buf.At(P) == '\r' && P + 1 < len && Buf.At(P + 1) == '\n') return P + 2;
  int n;
  CharAt(P, n);
  // min keeps a decoded length that runs past the end from leaving the text.
  return std::min(len, P + n);
}

Integer TMemoState::CharStart(Integer P) const {
  if (P <= 0) return 0;
  if (P >= Len()) return Len();
  if (SystemCodePage() == CP_SHIFTJIS) {
    // Every byte that cannot lead ends a character: parse forward from the last such byte.
    Integer t = P - 1;
    while (t >= 0 && IsLeadByte(Buf.ByteAt(t))) --t;
    // s starts right after the last byte that cannot lead; whole characters are walked from there
    // until one spans P, and that one's start is returned.
    Integer s = t + 1;
    while (s < P) {
      int n;
      CharAt(s, n);
      if (s + n > P) return s;
      s += n;
    }
    return P;
  }
  Integer s = P;
  // Steps back over at most three bytes of the form 10xxxxxx; P is moved only when the character
  // decoded from there reaches past P, otherwise P is kept as it is.
  for (int back = 0; back < 3 && s > 0 && (Buf.ByteAt(s) & 0xC0) == 0x80; ++back) --s;
  if (s == P) return P;
  int n;
  CharAt(s, n);
  return s + n > P ? s : P;
}

Integer TMemoState::Snap(Integer P) const {
  P = std::clamp<Integer>(P, 0, Len());
  P = CharStart(P);
  // A position is never left between CR and LF.
  if (P > 0 && P < Len() && Buf.At(P - 1) == '\r' && Buf.At(P) == '\n') --P;
  return P;
}

Integer TMemoState::PrevChar(Integer P) const {
  if (P <= 0) return 0;
  // Going back over CR LF takes both bytes.
  if (P >= 2 && Buf.At(P - 1) == '\n' && Buf.At(P - 2) == '\r') return P - 2;
  return CharStart(P - 1);
}

// Classes: -1 past the end, 1 line break, 0 blanks including U+3000, 2 ASCII letters, digits and
// underscore (and anything unlisted), 3 other ASCII, 4 hiragana, 5 katakana including half-width,
// 7 CJK and full-width punctuation, 6 the rest from U+2E80; the order of the tests settles the
// overlaps.
int TMemoState::CharClass(Integer P) const {
  if (P >= Len()) return -1;
  int n;
  const char32_t c = CharAt(P, n);
  if (c == U'\r' || c == U'\n') return 1;
  if (c == U' ' || c == U'\t' || c == 0x3000) return 0;
  if (c < 0x80) return (std::isalnum(static_cast<int>(c)) || c == U'_') ? 2 : 3;
  if (c >= 0x3040 && c <= 0x309F) return 4;
  if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F)) return 5;
  if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F)) return 7;
  if (c >= 0x2E80) return 6;
  return 2;
}

Integer TMemoState::WordRight(Integer P) const {
  const Integer len = Len();
  if (P >= len) return len;
  const int cls = CharClass(P);
  // A line break is a word of its own, one character long.
  if (cls == 1) return NextChar(P);
  // Skips the run of one class and then the blanks after it: from 0 in "ab  cd" it reaches 4.
  if (cls != 0)
    while (P < len && CharClass(P) == cls) P = NextChar(P);
  while (P < len && CharClass(P) == 0) P = NextChar(P);
  return P;
}

Integer TMemoState::WordLeft(Integer P) const {
  if (P <= 0) return 0;
  Integer q = PrevChar(P);
  while (q > 0 && CharClass(q) == 0) q = PrevChar(q);
  const int cls = CharClass(q);
  if (cls == 1) return q;
  while (q > 0) {
    const Integer r = PrevChar(q);
    if (CharClass(r) != cls) break;
    q = r;
  }
  return q;
}

void TMemoState::WordAt(Integer P, Integer& Lo, Integer& Hi) const {
  const Integer len = Len();
  if (P >= len) {
    // Below a final line break there is no word: nothing is selected.
    if (len > 0 && CharClass(PrevChar(len)) == 1) {
      Lo = Hi = len;
      return;
    }
    P = PrevChar(len);
  }
  // The span is the run of P's class plus the blanks after it; at the end of the text the last
  // character is used.
  Lo = P;
  Hi = P;
  const int cls = CharClass(P);
  if (cls < 0) return;
  if (cls == 1) {
    Hi = NextChar(P);
    return;
  }
  while (Lo > 0 && CharClass(PrevChar(Lo)) == cls) Lo = PrevChar(Lo);
  while (Hi < len && CharClass(Hi) == cls) Hi = NextChar(Hi);
  if (cls != 0)
    while (Hi < len && CharClass(Hi) == 0) Hi = NextChar(Hi);
}

// ---- positions -----------------------------------------------------------------------------

int TMemoState::CaretLine() const {
  const int line = Layout.LineFromChar(Caret);
  if (CaretAtLineEnd && line > 0 && Layout.LineStart(line) == Caret && Layout.LineEnd(Buf, line - 1) == Caret)
    return line - 1;
  return line;
}

int TMemoState::XOf(int Line, Integer Offset) const {
  return Margin - LeftX + Layout.Measure(Buf, Layout.LineStart(Line), Offset);
}

QPoint TMemoState::PointOf(Integer Offset, bool AtLineEnd) const {
  int line = Layout.LineFromChar(Offset);
  // As in CaretLine, an offset at a soft wrap shown as a line end belongs to the line above.
  if (AtLineEnd && line > 0 && Layout.LineStart(line) == Offset && Layout.LineEnd(Buf, line - 1) == Offset) --line;
  return QPoint(XOf(line, Offset), (line - TopLine) * LineHeight());
}

Integer TMemoState::OffsetAt(int Line, int X, bool& PastEnd) const {
  const Integer s = Layout.LineStart(Line);
  const Integer e = Layout.LineEnd(Buf, Line);
  const int tab = Face->TabWidth();
  int x = Margin - LeftX;
  Integer i = s;
  PastEnd = false;
  while (i < e) {
    int n;
    const char32_t c = CharAt(i, n);
    // Tabs are measured from the line's text start, as in DrawLine, so hit testing matches what is
    // drawn.
    const int w = c == U'\t' ? tab - ((x - Margin + LeftX) % tab) : Face->Advance(c);
    if (X < x + (w + 1) / 2) return i;
    x += w;
    i += n;
  }
  PastEnd = true;
  // Past the end of a wrapped line the caret stays on it, before the next line's first character.
  if (e == s || Line + 1 >= Layout.LineCount() || Layout.LineStart(Line + 1) != e) return e;
  return e;
}

TCharPos TMemoState::CharFromPoint(int X, int Y, bool& PastEnd) const {
  const int h = std::max(1, LineHeight());
  // Negative Y rounds down, so a point just above the view maps to the line above TopLine.
  int line = TopLine + (Y >= 0 ? Y / h : -((-Y + h - 1) / h));
  line = std::clamp(line, 0, Layout.LineCount() - 1);
  return TCharPos{OffsetAt(line, X, PastEnd), line};
}

QRect TMemoState::CaretRect() const {
  // While composing, the caret is the input method's cursor in the composition, so the
  // candidate window follows the clause being converted.
  const QPoint p = Preedit.IsEmpty() ? PointOf(Caret, CaretAtLineEnd) : PreeditLayout().PointAt(Preedit.Cursor);
  // The caret is 2 px wide, starting 1 px left of the character's point.
  int left = std::max(0, p.x() - 1);
  // Blanks that hang past the right edge at a wrap would take the caret out of sight: it waits
  // at the edge instead (its offset stays where it is).
  if (WordWrap) left = std::max(0, std::min(left, ViewWidth() - 2));
  return QRect(left, p.y(), 2, LineHeight());
}

TPreeditLayout TMemoState::PreeditLayout() const {
  // The composition wraps at the view width less the margin only when word wrap is on.
  return LayOutPreedit(Preedit.Text, *Face, PointOf(Caret, CaretAtLineEnd), Margin - LeftX,
                       WordWrap ? ViewWidth() - Margin : 0, LineHeight());
}

// ---- selection and view --------------------------------------------------------------------

void TMemoState::SetSelection(Integer NewAnchor, Integer NewCaret, bool KeepDesiredX) {
  // Both ends are snapped to character starts and never left between CR and LF.
  NewAnchor = Snap(NewAnchor);
  NewCaret = Snap(NewCaret);
  if (!KeepDesiredX) DesiredX = -1;
  // An unchanged selection still counts as a caret move, so blinking restarts and the input method
  // is updated.
  if (NewAnchor == Anchor && NewCaret == Caret) {
    CaretMoved();
    return;
  }
  // The old and new line ranges are both found before the update, so both the old highlight and
  // the new one are repainted.
  const int a0 = Layout.LineFromChar(SelLo()), a1 = Layout.LineFromChar(SelHi());
  const int b0 = Layout.LineFromChar(std::min(NewAnchor, NewCaret)), b1 = Layout.LineFromChar(std::max(NewAnchor, NewCaret));
  const bool hadSel = Anchor != Caret;
  Anchor = NewAnchor;
  Caret = NewCaret;
  if (hadSel) InvalidateLines(a0, a1 + 1);
  if (Anchor != Caret) InvalidateLines(b0, b1 + 1);
  // Any change of selection ends undo merging, so typing after a click starts a new step.
  CoalesceOpen = false;
  CaretMoved();
}

void TMemoState::MoveCaret(Integer P, bool Extend, bool KeepDesiredX) {
  SetSelection(Extend ? Anchor : P, P, KeepDesiredX);
}

void TMemoState::NotifyScroll(UINT Msg, UINT Code) {
  if (InScrollMessage) return;  // the scroll message being handled is the notice itself
  // The flag is cleared on the exception path as well, before rethrowing.
  ScrollNotifying = true;
  try {
    Self->Perform(Msg, Code, 0);
  } catch (...) {
    ScrollNotifying = false;
    throw;
  }
  ScrollNotifying = false;
}

void TMemoState::SetTopLine(int Line, UINT Code) {
  Line = std::clamp(Line, 0, MaxTopLine());
  if (Line == TopLine) return;
  TopLine = Line;
  UpdateScrollBars();
  InvalidateAll();
  CaretMoved();
  NotifyScroll(WM_VSCROLL, Code == SB_THUMBPOSITION || Code == SB_THUMBTRACK ? (Code | (static_cast<UINT>(Line & 0xFFFF) << 16)) : Code);
}

void TMemoState::SetLeftX(int X, UINT Code) {
  // With word wrap there is no sideways scroll, so X is forced to 0.
  if (WordWrap) X = 0;
  X = std::max(0, X);
  if (X == LeftX) return;
  LeftX = X;
  UpdateScrollBars();
  InvalidateAll();
  CaretMoved();
  NotifyScroll(WM_HSCROLL, Code);
}

bool TMemoState::ScrollToCaret() {
  const int line = CaretLine();
  // A composition's cursor may stand rows below the caret's line or further right on it.
  int rows = 0, dx = 0;
  if (!Preedit.IsEmpty()) {
    const TPreeditLayout l = PreeditLayout();
    const QPoint at = l.PointAt(0), cursor = l.PointAt(Preedit.Cursor);
    // rows counts how many display rows the composition's cursor sits below its start.
    rows = (cursor.y() - at.y()) / std::max(1, LineHeight());
    dx = cursor.x() - at.x();
  }
  const int vis = VisibleLines();
  bool scrolled = false;
  if (line < TopLine) {
    SetTopLine(line, SB_THUMBPOSITION);
    scrolled = true;
  } else if (line + rows >= TopLine + vis) {
    SetTopLine(line + rows - vis + 1, SB_THUMBPOSITION);
    scrolled = true;
  }
  if (!WordWrap) {
    const int x = Layout.Measure(Buf, Layout.LineStart(line), Caret) + dx;
    const int vw = std::max(1, ViewWidth() - 2 * Margin);
    if (x < LeftX) {
      // The caret is put a quarter of the view in from the left edge, or at 0.
      SetLeftX(std::max(0, x - vw / 4), SB_THUMBPOSITION);
      scrolled = true;
    } else if (x >= LeftX + vw) {
      // The caret is put a quarter of the view in from the right edge: x 500 with a 400 px view
      // gives LeftX 200.
      SetLeftX(x - vw + vw / 4, SB_THUMBPOSITION);
      scrolled = true;
    }
  }
  return scrolled;
}

void TMemoState::InvalidateLines(int First, int End) {
  if (!View) return;
  const int h = LineHeight();
  const int y0 = std::max(0, (First - TopLine) * h);
  const int y1 = std::min(ViewHeight(), (End - TopLine) * h);
  if (y1 <= y0) return;
  const QRect r(0, y0, View->viewport()->width(), y1 - y0);
  // Dirty gathers what has to be redrawn into Image; update asks for a paint of the same area.
  Dirty += r;
  View->viewport()->update(r);
}

void TMemoState::InvalidateAll() {
  if (!View) return;
  const QRect r(QPoint(0, 0), View->viewport()->size());
  Dirty = QRegion(r);
  View->viewport()->update();
}

void TMemoState::RenderNow(int First, int End) {
  // Draws straight into Image outside a paint; during a paint it does nothing.
  if (!View || InPaint) return;
  EnsureImage();
  const int h = LineHeight();
  const int y0 = std::max(0, (First - TopLine) * h);
  const int y1 = std::min(View->viewport()->height(), (End - TopLine) * h);
  if (y1 <= y0) return;
  const QRect r(0, y0, View->viewport()->width(), y1 - y0);
  {
    QPainter p(&Image);
    p.setClipRect(r);
    DrawLines(p, r);
  }
  View->viewport()->update(r);
}

void TMemoState::CaretMoved() {
  // BlinkOn set again shows the caret at once after every move.
  BlinkOn = true;
  if (View && View->hasFocus()) {
    Blink.start();
    // The caret rectangle is widened by 1 px on each side, and the previous one is repainted so
    // that no old caret stays on screen.
    const QRect now = CaretRect().adjusted(-1, 0, 1, 0);
    View->viewport()->update(LastCaretRect);
    View->viewport()->update(now);
    // A composition moves the rest of its line, and the lines below when it wraps.
    if (!Preedit.IsEmpty()) {
      const int top = PointOf(Caret, CaretAtLineEnd).y();
      View->viewport()->update(QRect(0, top, View->viewport()->width(), std::max(0, View->viewport()->height() - top)));
    }
    LastCaretRect = now;
    // The input method is told the new cursor rectangle, the surrounding text and the selection.
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText | Qt::ImCursorPosition |
                                           Qt::ImAnchorPosition | Qt::ImCurrentSelection);
  }
}

// ---- edits ---------------------------------------------------------------------------------

void TMemoState::Apply(Integer Pos, Integer Count, const AnsiString& Text) {
  // The old widest line is kept to see whether the sideways range has changed.
  const int oldMaxWidth = Layout.MaxWidth();
  Buf.Replace(Pos, Count, Text.data(), static_cast<Integer>(Text.size()));
  const TMemoLayout::TChange ch = Layout.Edit(Buf, Pos, Count, static_cast<Integer>(Text.size()));
  // When the line count changes, everything from the first changed line down to past the view is
  // redrawn, since lines below have moved.
  if (ch.CountChanged) {
    UpdateScrollBars();
    InvalidateLines(ch.FirstLine, std::max(Layout.LineCount(), TopLine + VisibleLines() + 1));
    // Lines gone below the view: the view comes back to the last page, where the scroll bar can be.
    if (TopLine > MaxTopLine()) SetTopLine(MaxTopLine(), SB_THUMBPOSITION);
  } else {
    // A longer line widens the sideways range even when no line was added.
    if (!WordWrap && Layout.MaxWidth() != oldMaxWidth) UpdateScrollBars();
    // Drawn at once, as the system control does, without a paint: a descendant that colours
    // the text redraws what it needs from Change.
    RenderNow(ch.FirstLine, ch.EndLine);
  }
}

bool TMemoState::Replace(Integer Pos, Integer Count, AnsiString Text, int Kind, bool Undoable) {
  // The text is cut at its first NUL.
  if (auto nul = Text.find('\0'); nul != AnsiString::npos) Text.resize(nul);
  // An edit that neither removes nor inserts does nothing and returns false.
  if (Count == 0 && Text.empty()) return false;
  // The new length is worked out in 64-bit so that it cannot overflow before the check against
  // MaxMemoText.
  if (static_cast<std::int64_t>(Len()) - Count + static_cast<std::int64_t>(Text.size()) > MaxMemoText) return false;
  AnsiString removed = Buf.Substr(Pos, Count);
  if (Undoable) {
    RedoStack.clear();
    bool merged = false;
    // Kind 0 never merges. Kind 1 extends an insert that ends where this one begins, so "a" at 10
    // then "b" at 11 become "ab" at 10. Kind 2 puts text removed just before in front. Kind 3 adds
    // text removed at the same place after.
    if (CoalesceOpen && !UndoStack.empty() && Kind != 0) {
      TUndoStep& top = UndoStack.back();
      // Typing goes on the typing before it, and on a selection a composition took away.
      if (Kind == 1 && (top.Kind == 1 || top.Kind == 4) && removed.empty() &&
          top.Pos + static_cast<Integer>(top.Inserted.size()) == Pos) {
        top.Inserted += Text;
        merged = true;
      } else if (Kind == 2 && top.Kind == 2 && Text.empty() && Pos + Count == top.Pos) {
        top.Removed = removed + top.Removed;
        top.Pos = Pos;
        merged = true;
      } else if (Kind == 3 && top.Kind == 3 && Text.empty() && Pos == top.Pos) {
        top.Removed += removed;
        merged = true;
      }
    }
    if (!merged) {
      UndoStack.push_back(TUndoStep{Pos, removed, Text, Anchor, Caret, Kind});
      // At most 1000 undo steps are kept; the oldest is dropped first.
      if (UndoStack.size() > 1000) UndoStack.erase(UndoStack.begin());
    }
  }
  CaretAtLineEnd = false;
  DesiredX = -1;
  // The selection is collapsed before Apply, so the lines Apply redraws show no old highlight.
  Anchor = Caret = Pos + static_cast<Integer>(Text.size());
  Apply(Pos, Count, Text);
  // An invalid byte before the edit may now read as one character with the new text.
  Anchor = Caret = Snap(Pos + static_cast<Integer>(Text.size()));
  Modified = true;
  // Kinds other than 0 leave merging open for the next edit.
  CoalesceOpen = Kind != 0;
  ScrollToCaret();
  CaretMoved();
  Self->Change();
  return true;
}

void TMemoState::ReplaceSelection(const AnsiString& Text, int Kind) {
  const Integer lo = SelLo(), hi = SelHi();
  // Typing over a selection becomes kind 0, so it is a step of its own and does not merge with
  // later typing.
  if (lo != hi) Kind = Kind == 1 ? 0 : Kind;
  Replace(lo, hi - lo, Text, Kind);
}

void TMemoState::SetWholeText(const AnsiString& Value) {
  // The text ends at its first NUL.
  const void* nul = std::memchr(Value.data(), 0, Value.size());
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - Value.data()) : Value.size();
  if (n > static_cast<std::size_t>(MaxMemoText)) throw EOutOfResources(SMemoTextTooLarge);
  // The same text set again changes nothing, and the caret, undo steps and Modified all stay as
  // they were.
  if (static_cast<std::size_t>(Len()) == n) {
    bool same = true;
    for (Integer i = 0; i < Len() && same; ++i) same = Buf.At(i) == Value[static_cast<std::size_t>(i)];
    if (same) return;
  }
  Buf.Assign(Value.data(), n);
  Anchor = Caret = 0;
  CaretAtLineEnd = false;
  TopLine = 0;
  LeftX = 0;
  UndoStack.clear();
  RedoStack.clear();
  CoalesceOpen = false;
  Modified = false;
  // -2 together with a new empty layout forces EnsureLayout to build the lines afresh.
  LayoutWidth = -2;
  Layout = TMemoLayout();
  EnsureLayout();
  UpdateScrollBars();
  InvalidateAll();
  CaretMoved();
  Self->Change();
}

void TMemoState::UndoStep(bool Redo) {
  auto& from = Redo ? RedoStack : UndoStack;
  auto& to = Redo ? UndoStack : RedoStack;
  if (from.empty()) return;
  TUndoStep step = from.back();
  from.pop_back();
  // A step is undone by replacing its inserted bytes with its removed ones, then pushed with the
  // two swapped, so the other stack can redo it the same way.
  const Integer count = static_cast<Integer>(step.Inserted.size());
  Anchor = Caret = step.Pos;
  Apply(step.Pos, count, step.Removed);
  // The selection from before the edit travels with the step both ways.
  to.push_back(TUndoStep{step.Pos, step.Inserted, step.Removed, step.AnchorBefore, step.CaretBefore, 0});
  Anchor = Snap(step.Pos);
  Caret = Snap(step.Pos + static_cast<Integer>(step.Removed.size()));
  // Redo leaves the caret after the put-back text; undo selects the text it restored, so undoing
  // the deletion of "abc" at 5 selects 5 to 8.
  if (Redo) {
    Anchor = Caret;
  } else if (step.AnchorBefore > step.CaretBefore && std::min(step.AnchorBefore, step.CaretBefore) == Anchor &&
             std::max(step.AnchorBefore, step.CaretBefore) == Caret) {
    // The text selected before comes back selected the way it was made, caret at its start.
    std::swap(Anchor, Caret);
  }
  CaretAtLineEnd = false;
  DesiredX = -1;
  CoalesceOpen = false;
  Modified = true;
  // The restored selection's lines are repainted to show its highlight.
  InvalidateLines(Layout.LineFromChar(SelLo()), Layout.LineFromChar(SelHi()) + 1);
  ScrollToCaret();
  CaretMoved();
  Self->Change();
}

// ---- keys ------------------------------------------------------------------------------------

bool TMemoState::DefaultKeyDown(Word Key, TShiftState Shift) {
  const bool shift = Shift & ssShift;
  const bool ctrl = Shift & ssCtrl;
  const bool alt = Shift & ssAlt;
  // Keys with Alt are left to the caller.
  if (alt) return false;
  const bool hasSel = Anchor != Caret;
  // With Shift held the anchor stays put and the selection grows.
  auto move = [&](Integer p, bool keepX = false, bool atEnd = false) {
    MoveCaret(p, shift, keepX);
    CaretAtLineEnd = atEnd;
    ScrollToCaret();
    CaretMoved();
  };
  auto lineMove = [&](int delta) {
    const int line = CaretLine();
    // DesiredX is kept in layout coordinates (LeftX added), so a sideways scroll between Up and
    // Down moves does not shift it.
    if (DesiredX < 0) DesiredX = PointOf(Caret, CaretAtLineEnd).x() + LeftX;
    const int target = std::clamp(line + delta, 0, Layout.LineCount() - 1);
    Integer p;
    bool pastEnd = false;
    // At the first line Up goes to the text start, and at the last line Down goes to the text end.
    if (target == line && delta != 0)
      p = delta < 0 ? Layout.LineStart(0) : (delta > 0 && target == Layout.LineCount() - 1 ? Len() : Caret);
    else
      p = OffsetAt(target, DesiredX - LeftX, pastEnd);
    if (target == line && delta < 0) p = 0;
    // When the target point lies past a soft-wrapped line's text, the caret stays at the end of
    // that line.
    const bool atEnd = pastEnd && target + 1 < Layout.LineCount() && Layout.LineStart(target + 1) == p;
    move(p, true, atEnd);
  };
  switch (Key) {
    case VK_LEFT:
      // With a selection, a plain Left or Right collapses it to its start or its end rather than
      // moving.
      if (hasSel && !shift && !ctrl) move(SelLo());
      else move(ctrl ? WordLeft(Caret) : PrevChar(Caret));
      return true;
    case VK_RIGHT:
      if (hasSel && !shift && !ctrl) move(SelHi());
      else move(ctrl ? WordRight(Caret) : NextChar(Caret));
      return true;
    case VK_UP: lineMove(-1); return true;
    case VK_DOWN: lineMove(1); return true;
    case VK_PRIOR:
    case VK_NEXT: {
      // A page is one line fewer than fits, so one line stays in view; the view scrolls first,
      // then the caret moves the same number of lines.
      const int page = std::max(1, VisibleLines() - 1);
      const int delta = Key == VK_PRIOR ? -page : page;
      const int old = TopLine;
      SetTopLine(TopLine + delta, Key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
      (void)old;
      lineMove(delta);
      return true;
    }
    case VK_HOME:
      if (ctrl) move(0);
      else move(Layout.LineStart(CaretLine()));
      return true;
    case VK_END:
      if (ctrl) {
        move(Len());
      } else {
        const int line = CaretLine();
        const Integer e = Layout.LineEnd(Buf, line);
        // End on a soft-wrapped line leaves the caret shown at that line's end, not at the next
        // line's start.
        move(e, false, line + 1 < Layout.LineCount() && Layout.LineStart(line + 1) == e);
      }
      return true;
    case VK_BACK:
      if (ReadOnly) return true;
      // Removing a selection is kind 0 and never merges; a single Backspace is kind 2, so repeated
      // presses become one step.
      if (hasSel) ReplaceSelection("", 0);
      else if (Caret > 0) {
        const Integer p = PrevChar(Caret);
        Replace(p, Caret - p, "", 2);
      }
      return true;
    case VK_DELETE:
      // Shift+Delete cuts before the read-only check, leaving CutToClipboard to decide.
      if (shift && !ctrl) {
        Self->CutToClipboard();
        return true;
      }
      if (ReadOnly) return true;
      if (hasSel) ReplaceSelection("", 0);
      else if (Caret < Len()) Replace(Caret, NextChar(Caret) - Caret, "", 3);
      return true;
    case VK_INSERT:
      if (ctrl && !shift) Self->CopyToClipboard();
      else if (shift && !ctrl) Self->PasteFromClipboard();
      return true;
    case VK_RETURN:
      // Enter is used only with WantReturns or Ctrl, and inserts CR LF.
      if (!WantReturns && !ctrl) return false;
      if (!ReadOnly) ReplaceSelection("\r\n", 0);
      return true;
    case VK_TAB:
      // Tab is left to the caller without WantTabs or with Ctrl; a typed tab is kind 1 and merges
      // with typing.
      if (!WantTabs || ctrl) return false;
      if (!ReadOnly) ReplaceSelection("\t", 1);
      return true;
    default: break;
  }
  if (ctrl) {
    switch (Key) {
      case 'A': SetSelection(0, Len()); return true;
      case 'C': Self->CopyToClipboard(); return true;
      case 'X': Self->CutToClipboard(); return true;
      case 'V': Self->PasteFromClipboard(); return true;
      // A read-only control keeps its text, as it does for cut and paste.
      case 'Z':
        // Ctrl+Shift+Z redoes, and plain Ctrl+Z undoes.
        if (!ReadOnly) UndoStep(shift);
        return true;
      case 'Y':
        if (!ReadOnly) UndoStep(true);
        return true;
      default: break;
    }
  }
  return false;
}

// ---- painting ----------------------------------------------------------------------------------

void TMemoState::DrawLines(QPainter& P, const QRect& Clip) {
  const int h = std::max(1, LineHeight());
  // Clip.bottom() is inclusive, so a clip ending on a line's last pixel draws no extra line.
  const int first = TopLine + std::max(0, Clip.top()) / h;
  const int last = TopLine + std::max(0, Clip.bottom()) / h;
  for (int line = first; line <= last; ++line) DrawLine(P, line, (line - TopLine) * h, Clip);
}

void TMemoState::DrawLine(QPainter& P, int Line, int Y, const QRect& Clip) {
  const int h = LineHeight();
  const QColor bg = ToQColor(Self->Color());
  // The background spans the viewport's width, or the clip's if that is wider.
  const int width = std::max(Clip.right() + 1, View ? View->viewport()->width() : Clip.right() + 1);
  P.fillRect(QRect(0, Y, width, h), bg);
  if (Line >= Layout.LineCount()) return;
  const Integer s = Layout.LineStart(Line);
  const Integer e = Layout.LineEnd(Buf, Line);
  const QColor fg = ToQColor(Self->Enabled() ? Self->Font()->Color() : clGrayText);
  const QColor hlBg = ToQColor(clHighlight);
  const QColor hlFg = ToQColor(clHighlightText);
  const Integer lo = SelLo(), hi = SelHi();
  const int tab = Face->TabWidth();
  std::vector<char32_t> chars;
  std::vector<int> xs;
  std::vector<char> sel;
  chars.reserve(static_cast<std::size_t>(e - s));
  xs.reserve(static_cast<std::size_t>(e - s));
  int x = 0;
  const int origin = Margin - LeftX;
  const int right = Clip.right() + 1;
  Integer i = s;
  while (i < e) {
    int n;
    const char32_t c = CharAt(i, n);
    // Tabs are measured from the line's start (x begins at 0), as in OffsetAt.
    const int w = c == U'\t' ? tab - (x % tab) : Face->Advance(c);
    const int px = origin + x;
    // Characters past the clip's right edge are not measured or drawn.
    if (px >= right) break;
    // Characters starting up to 64 px left of the clip are kept, so glyphs that overhang into it
    // are drawn.
    if (px + w > Clip.left() - 64) {
      const bool selected = i >= lo && i < hi;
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
  // Runs of equal selection state go to DrawGlyphs as one call, so a line draws in at most three
  // runs.
  while (a < chars.size()) {
    std::size_t b = a;
    while (b < chars.size() && sel[b] == sel[a]) ++b;
    Face->DrawGlyphs(P, chars.data() + a, xs.data() + a, static_cast<int>(b - a), Y, sel[a] ? hlFg : fg);
    a = b;
  }
}

void TMemoState::DrawOverlay(QPainter& P) {
  if (!Preedit.IsEmpty()) {
    // The composition shows inline: the rest of the line moves on after it and, when it wraps
    // onto rows of its own, the lines below move down by those rows.
    const TPreeditLayout l = PreeditLayout();
    const QPoint at = l.PointAt(0);
    const int h = LineHeight();
    const qreal dpr = Image.devicePixelRatio();
    const int vw = View ? View->viewport()->width() : Image.width();
    const int vh = View ? View->viewport()->height() : Image.height();
    const QColor bg = ToQColor(Self->Color());
    auto copy = [&](const QRect& From, const QPoint& To) {
      if (!From.isEmpty()) P.drawImage(To, Image, QRectF(QPointF(From.topLeft()) * dpr, QSizeF(From.size()) * dpr));
    };
    // added is the height of the composition's extra rows.
    const int added = (l.Rows - 1) * h;
    if (added > 0) {
      // The lines below are copied down by added from the drawn image, and the gap they leave is
      // filled with the background.
      copy(QRect(0, at.y() + h, vw, vh - at.y() - h), QPoint(0, at.y() + h + added));
      P.fillRect(QRect(0, at.y() + h, vw, added), bg);
    }
    // The rest of the line after the composition's start is cleared and drawn again where the
    // composition ends.
    const QRect rest(at.x(), at.y(), std::max(0, vw - at.x()), h);
    P.fillRect(rest, bg);
    copy(rest, l.End());
    DrawPreedit(P, Preedit, l, *Face, h, ToQColor(Self->Font()->Color()));
  }
  // The caret is drawn only with focus, when not hidden, in the blink's on phase and when enabled;
  // during a composition it also needs the composition's cursor to be visible.
  if (View && View->hasFocus() && CaretHidden == 0 && BlinkOn && Self->Enabled() &&
      (Preedit.IsEmpty() || Preedit.CursorVisible)) {
    P.fillRect(CaretRect(), ToQColor(Self->Font()->Color()));
  }
}

// ---- clipboard text ------------------------------------------------------------------------------

QString ForClipboard(const AnsiString& Bytes) {
  QString s = CodePageToQString(Bytes);
  // Line breaks go out as LF alone.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

AnsiString FromClipboard(const QString& Text) {
  QString s = Text;
  if (int nul = s.indexOf(QChar(0)); nul >= 0) s.truncate(nul);
  // Every break becomes CR LF: CR LF and a lone CR first become LF, then each LF becomes CR LF, so
  // "a\rb\r\nc" turns into "a\r\nb\r\nc".
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return QStringToCodePage(s);
}
