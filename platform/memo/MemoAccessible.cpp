/*
 * Exposes the memo to Qt accessibility as multi-line editable text. Qt offsets count characters
 * decoded by the document's CharAt, while the memo counts bytes; CharOf and ByteOf convert between
 * the two from a cached mark kept at a line start, so repeated questions near the caret do not
 * rescan from the start of the text. The interface registers itself as the pane's Watcher, and the
 * pane's TextChanging, TextChanged, TextReset and SelectionMoved calls become Qt insert, remove,
 * cursor and selection events. Readers and editors call EnsureLayout before using display lines.
 */
#include "memo/MemoAccessible.h"

#include <QAbstractScrollArea>
#include <algorithm>

#include "graphics/GlyphFace.h"
#include "memo/MemoCommands.h"
#include "memo/MemoWindow.h"

namespace {
// Only TMemoWindow objects get this interface; others are left to other factories.
QAccessibleInterface* MemoFactory(const QString&, QObject* Object) {
  if (auto* window = dynamic_cast<TMemoWindow*>(Object)) return new TMemoAccessible(*window);
  return nullptr;
}

// AT-SPI's and IAccessible2's special offsets: the caret and the end of the text.
constexpr int AtCaret = -2;
constexpr int AtEnd = -1;
}  // namespace

void TMemoAccessible::Install() {
  // The local static's initializer runs once, so the many TMemo constructors calling Install
  // register the factory a single time.
  static const bool installed = [] {
    QAccessible::installFactory(MemoFactory);
    return true;
  }();
  (void)installed;
}

TMemoAccessible::TMemoAccessible(TMemoWindow& Window)
    : QAccessibleWidget(&Window, QAccessible::EditableText), FPane(Window.Pane()) {
  // Records the current selection as already told, so the first SelectionMoved reports only later
  // changes.
  FPane.Watcher = this;
  const TMemoSelection& sel = FPane.Sel;
  FToldCaret = sel.Caret;
  FToldLo = sel.Lo();
  FToldHi = sel.Hi();
  FToldCaretChar = CharOf(sel.Caret);
  FToldLoChar = CharOf(sel.Lo());
  FToldHiChar = CharOf(sel.Hi());
  FTextMoved = false;
}

TMemoAccessible::~TMemoAccessible() {
  // Unhooks only if still the watcher, so a later interface that replaced this one stays
  // registered.
  if (FPane.Watcher == this) FPane.Watcher = nullptr;
}

void* TMemoAccessible::interface_cast(QAccessible::InterfaceType Type) {
  if (Type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (Type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(Type);
}

QAccessible::Role TMemoAccessible::role() const { return QAccessible::EditableText; }

QAccessible::State TMemoAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.multiLine = true;
  s.selectableText = true;
  s.readOnly = FPane.ReadOnly;
  s.editable = !FPane.ReadOnly;
  return s;
}

QString TMemoAccessible::text(QAccessible::Text Type) const {
  if (Type == QAccessible::Value) return TextOf(0, FPane.Doc.Length());
  return QAccessibleWidget::text(Type);
}

void TMemoAccessible::setText(QAccessible::Text Type, const QString& Text) {
  // Replacing the Value goes through replaceText, so the read-only and disabled checks still
  // apply.
  if (Type == QAccessible::Value) replaceText(0, characterCount(), Text);
  else QAccessibleWidget::setText(Type, Text);
}

int TMemoAccessible::childCount() const { return 0; }
QAccessibleInterface* TMemoAccessible::child(int) const { return nullptr; }
int TMemoAccessible::indexOfChild(const QAccessibleInterface*) const { return -1; }
QAccessibleInterface* TMemoAccessible::childAt(int, int) const { return nullptr; }

// ---- characters and bytes ----------------------------------------------------------------------

Integer TMemoAccessible::Count(Integer From, Integer To) const {
  Integer n = 0;
  // Steps by each character's byte length; a character starting before To is counted whole.
  // Lengths 1, 2 and 1 over [0, 4) give 3.
  for (int len; From < To; From += len, ++n) FPane.Doc.CharAt(From, len);
  return n;
}

Integer TMemoAccessible::CharOf(Integer Byte) const {
  Byte = std::clamp<Integer>(Byte, 0, FPane.Doc.Length());
  // The mark counts only forward, so a byte before it restarts counting from 0.
  if (Byte < FMarkByte) FMarkByte = FMarkChar = 0;
  // The mark moves to the start of the line: typing and deleting on it count from there.
  const TMemoLayout& layout = FPane.Scroll.Layout;
  const Integer lineStart = layout.LineStart(layout.LineFromChar(Byte));
  if (lineStart > FMarkByte) {
    // Example: with the mark at byte 0 and Byte 130 on a line starting at 120, the characters in
    // [0, 120) are added, the mark moves to 120, and the result adds those in [120, 130).
    FMarkChar += Count(FMarkByte, lineStart);
    FMarkByte = lineStart;
  }
  return FMarkChar + Count(FMarkByte, Byte);
}

Integer TMemoAccessible::ByteOf(Integer Char) const {
  const TMemoDocument& doc = FPane.Doc;
  if (Char < FMarkChar) FMarkByte = FMarkChar = 0;
  Integer b = FMarkByte;
  const Integer len = doc.Length();
  // Walks forward from the mark without moving it and stops at the text's end, so a Char past the
  // count gives Length.
  for (Integer c = FMarkChar; c < Char && b < len; ++c) {
    int n;
    doc.CharAt(b, n);
    b += n;
  }
  return std::min(b, len);
}

QString TMemoAccessible::TextOf(Integer Lo, Integer Hi) const {
  const TMemoDocument& doc = FPane.Doc;
  QString s;
  s.reserve(static_cast<qsizetype>(Hi - Lo));
  for (int n; Lo < Hi; Lo += n) {
    const char32_t c = doc.CharAt(Lo, n);
    // Code points above 0xFFFF become a surrogate pair, so such a character is one offset but two
    // QChars.
    if (c > 0xFFFF) {
      s.append(QChar(QChar::highSurrogate(c)));
      s.append(QChar(QChar::lowSurrogate(c)));
    } else {
      s.append(QChar(static_cast<char16_t>(c)));
    }
  }
  return s;
}

// ---- reading -------------------------------------------------------------------------------------

int TMemoAccessible::characterCount() const {
  // Asked for often; counted from the mark without moving it away from the caret's line.
  if (FCount < 0) FCount = FMarkChar + Count(FMarkByte, FPane.Doc.Length());
  return static_cast<int>(FCount);
}

QString TMemoAccessible::text(int StartOffset, int EndOffset) const {
  const int count = characterCount();
  // AtEnd or any end past the count means the count; an empty or reversed range gives an empty
  // string.
  if (EndOffset == AtEnd || EndOffset > count) EndOffset = count;
  StartOffset = std::clamp(StartOffset, 0, count);
  if (EndOffset <= StartOffset) return QString();
  return TextOf(ByteOf(StartOffset), ByteOf(EndOffset));
}

int TMemoAccessible::cursorPosition() const { return static_cast<int>(CharOf(FPane.Sel.Caret)); }

int TMemoAccessible::selectionCount() const { return FPane.Sel.Empty() ? 0 : 1; }

void TMemoAccessible::selection(int SelectionIndex, int* StartOffset, int* EndOffset) const {
  const TMemoSelection& sel = FPane.Sel;
  if (SelectionIndex != 0 || sel.Empty()) {
    *StartOffset = *EndOffset = 0;
    return;
  }
  *StartOffset = static_cast<int>(CharOf(sel.Lo()));
  *EndOffset = static_cast<int>(CharOf(sel.Hi()));
}

// Returns a byte span. Spans at or past the end are empty at Length, except that a line reaches
// the text's end.
TMemoAccessible::TSpan TMemoAccessible::UnitAt(Integer B, QAccessible::TextBoundaryType Boundary) const {
  const TMemoDocument& doc = FPane.Doc;
  const Integer len = doc.Length();
  switch (Boundary) {
    case QAccessible::CharBoundary: {
      if (B >= len) return {len, len};
      int n;
      doc.CharAt(B, n);
      return {B, B + n};
    }
    case QAccessible::WordBoundary: {
      // A word with the blanks after it, the memo's own words (a run of kana or of kanji is one).
      if (B >= len) return {len, len};
      TSpan w{};
      // A blank takes the word to its left only if that word's span reaches B; otherwise the
      // blank's own word is used.
      if (doc.CharClass(B) == 0) {
        // Blanks belong to the word before them on their line.
        doc.WordAt(doc.WordLeft(B), w.Lo, w.Hi);
        if (w.Lo <= B && B < w.Hi) return w;
      }
      doc.WordAt(B, w.Lo, w.Hi);
      return w;
    }
    case QAccessible::LineBoundary: {
      const TMemoLayout& layout = FPane.Scroll.Layout;
      const int line = layout.LineFromChar(B);
      // A display line runs to the next line's start, with its break; the last line runs to the
      // text's end.
      return {layout.LineStart(line), line + 1 < layout.LineCount() ? layout.LineStart(line + 1) : len};
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary: {
      // From one line break to the next, the break included (CR LF, a lone CR or LF).
      const TMemoBuffer& bytes = doc.Bytes();
      Integer lo = std::min(B, len), hi = lo;
      while (lo > 0) {
        const char c = bytes.At(lo - 1);
        // A CR followed by LF is not a boundary; the LF after it is. In "ab\r\ncd", B 5 gives {4,
        // 6} and B 1 gives {0, 4}.
        if (c == '\n' || (c == '\r' && (lo >= len || bytes.At(lo) != '\n'))) break;
        --lo;
      }
      while (hi < len) {
        const char c = bytes.At(hi++);
        if (c == '\n') break;
        if (c == '\r') {
          if (hi < len && bytes.At(hi) == '\n') ++hi;
          break;
        }
      }
      return {lo, hi};
    }
    case QAccessible::NoBoundary: break;
  }
  // NoBoundary answers the whole text.
  return {0, len};
}

QString TMemoAccessible::Answer(TSpan Span, int* StartOffset, int* EndOffset) const {
  *StartOffset = static_cast<int>(CharOf(Span.Lo));
  *EndOffset = static_cast<int>(CharOf(Span.Hi));
  return TextOf(Span.Lo, Span.Hi);
}

namespace {
// Offset as a character offset of a text of Count characters, or -1 outside it.
int RealOffset(int Offset, int Caret, int Count) {
  if (Offset == AtCaret) return Caret;
  if (Offset == AtEnd) return Count;
  return Offset < 0 || Offset > Count ? -1 : Offset;
}
}  // namespace

QString TMemoAccessible::textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                                      int* EndOffset) const {
  // Layout is needed before CharOf and line units. Out parameters stay -1 when the offset falls
  // outside the text.
  FPane.EnsureLayout();
  *StartOffset = *EndOffset = -1;
  const int at = RealOffset(Offset, cursorPosition(), characterCount());
  if (at < 0) return QString();
  return Answer(UnitAt(ByteOf(at), Boundary), StartOffset, EndOffset);
}

QString TMemoAccessible::textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                                          int* EndOffset) const {
  FPane.EnsureLayout();
  *StartOffset = *EndOffset = -1;
  const int at = RealOffset(Offset, cursorPosition(), characterCount());
  if (at < 0) return QString();
  const TSpan unit = UnitAt(ByteOf(at), Boundary);
  // A unit at the start has nothing before it and gives an empty answer at 0.
  if (unit.Lo == 0) return Answer({0, 0}, StartOffset, EndOffset);
  // Words step back with WordLeft; other units step back one character from the unit's start.
  const Integer before = Boundary == QAccessible::WordBoundary ? FPane.Doc.WordLeft(unit.Lo) : ByteOf(CharOf(unit.Lo) - 1);
  return Answer(UnitAt(before, Boundary), StartOffset, EndOffset);
}

QString TMemoAccessible::textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                                         int* EndOffset) const {
  FPane.EnsureLayout();
  *StartOffset = *EndOffset = -1;
  const int at = RealOffset(Offset, cursorPosition(), characterCount());
  if (at < 0) return QString();
  const TSpan unit = UnitAt(ByteOf(at), Boundary);
  const Integer len = FPane.Doc.Length();
  // The last unit has none after it (the last line also holds the end of the text).
  const TSpan next = UnitAt(unit.Hi, Boundary);
  // An empty unit is at the text's end. A next unit starting before unit.Hi is the same last line
  // found again at the end.
  if (unit.Hi == unit.Lo || next.Lo < unit.Hi) return Answer({len, len}, StartOffset, EndOffset);
  return Answer(next, StartOffset, EndOffset);
}

QRect TMemoAccessible::characterRect(int Offset) const {
  QAbstractScrollArea* window = FPane.Window();
  if (!window) return QRect();
  FPane.EnsureLayout();
  const TMemoScroll& scroll = FPane.Scroll;
  const TMemoDocument& doc = FPane.Doc;
  const Integer b = ByteOf(std::max(0, Offset));
  const int line = scroll.LineOf(b, false);
  const QPoint at = scroll.PointOf(b);
  // A line break or the end of the text is as wide as an average character.
  int width = scroll.Face->AveCharWidth();
  if (b < scroll.Layout.LineEnd(doc.Bytes(), line)) {
    int n;
    doc.CharAt(b, n);
    width = scroll.XOf(line, b + n) - at.x();
  }
  return QRect(window->viewport()->mapToGlobal(at), QSize(std::max(1, width), scroll.LineHeight()));
}

int TMemoAccessible::offsetAtPoint(const QPoint& Point) const {
  QAbstractScrollArea* window = FPane.Window();
  if (!window) return -1;
  const QPoint p = window->viewport()->mapFromGlobal(Point);
  // Points outside the viewport answer -1.
  if (!window->viewport()->rect().contains(p)) return -1;
  FPane.EnsureLayout();
  bool pastEnd;
  return static_cast<int>(CharOf(FPane.Scroll.CharFromPoint(p.x(), p.y(), pastEnd).Offset));
}

QString TMemoAccessible::attributes(int, int* StartOffset, int* EndOffset) const {
  // One face and colour for all of it (the keys' colours are paint, not text).
  *StartOffset = 0;
  *EndOffset = characterCount();
  return QString();
}

// ---- moving ---------------------------------------------------------------------------------------

void TMemoAccessible::setSelection(int SelectionIndex, int StartOffset, int EndOffset) {
  if (SelectionIndex != 0) return;
  FPane.EnsureLayout();
  // Only selection 0 exists; negative offsets count as 0, and the caret is scrolled into view.
  FPane.SetSelection(ByteOf(std::max(0, StartOffset)), ByteOf(std::max(0, EndOffset)));
  FPane.ScrollToCaret();
}

void TMemoAccessible::addSelection(int StartOffset, int EndOffset) { setSelection(0, StartOffset, EndOffset); }

void TMemoAccessible::removeSelection(int SelectionIndex) {
  // Keeps the caret and drops the selection around it.
  if (SelectionIndex == 0) FPane.SetSelection(FPane.Sel.Caret, FPane.Sel.Caret);
}

void TMemoAccessible::setCursorPosition(int Position) {
  // The round trip through ByteOf and CharOf turns a position past the end into the character
  // count.
  const Integer b = ByteOf(std::max(0, Position));
  setSelection(0, static_cast<int>(CharOf(b)), static_cast<int>(CharOf(b)));
}

void TMemoAccessible::scrollToSubstring(int StartIndex, int) {
  FPane.EnsureLayout();
  const TMemoScroll& scroll = FPane.Scroll;
  const int line = scroll.Layout.LineFromChar(ByteOf(std::max(0, StartIndex)));
  // Scrolls only when the start's line is off screen; the end index is not used.
  if (line < scroll.TopLine || line >= scroll.TopLine + scroll.VisibleLines()) FPane.SetTopLine(line, SB_THUMBPOSITION);
}

// ---- editing -----------------------------------------------------------------------------------------

void TMemoAccessible::Replace(int StartOffset, int EndOffset, const QString& Text) {
  // Ignored while read-only or disabled. Offsets may come in either order, and the lower one
  // becomes the start.
  if (FPane.ReadOnly || !widget()->isEnabled()) return;
  FPane.EnsureLayout();
  const Integer lo = ByteOf(std::max(0, std::min(StartOffset, EndOffset)));
  const Integer hi = ByteOf(std::max(0, std::max(StartOffset, EndOffset)));
  FPane.Replace(lo, hi - lo, DocumentText(Text), TEditKind::Other);
}

void TMemoAccessible::deleteText(int StartOffset, int EndOffset) { Replace(StartOffset, EndOffset, QString()); }
void TMemoAccessible::insertText(int Offset, const QString& Text) { Replace(Offset, Offset, Text); }

void TMemoAccessible::replaceText(int StartOffset, int EndOffset, const QString& Text) {
  Replace(StartOffset, EndOffset, Text);
}

// ---- telling ---------------------------------------------------------------------------------------------

void TMemoAccessible::TextChanging(Integer Pos, Integer Removed) {
  // Counting from the mark stays right only while the text before it stays.
  if (Pos < FMarkByte) FMarkByte = FMarkChar = 0;
  FCount = -1;
  // Forces the next SelectionMoved to recheck character offsets even if the byte offsets look
  // unchanged.
  FTextMoved = true;
  FRemoved.clear();
  // Removed text is captured only when assistive technology is active.
  if (Removed == 0 || !QAccessible::isActive()) return;
  FRemovedAt = CharOf(Pos);
  FRemoved = TextOf(Pos, Pos + Removed);
}

void TMemoAccessible::TextChanged(Integer Pos, Integer, Integer Inserted) {
  if (!QAccessible::isActive()) {
    FRemoved.clear();
    return;
  }
  // The remove event is sent before the insert event, both using offsets in the changed text.
  if (!FRemoved.isEmpty()) {
    QAccessibleTextRemoveEvent removed(object(), static_cast<int>(FRemovedAt), FRemoved);
    FRemoved.clear();
    QAccessible::updateAccessibility(&removed);
  }
  if (Inserted > 0) {
    QAccessibleTextInsertEvent inserted(object(), static_cast<int>(CharOf(Pos)), TextOf(Pos, Pos + Inserted));
    QAccessible::updateAccessibility(&inserted);
  }
}

// Reports the whole current text as inserted at 0.
void TMemoAccessible::TextReset() { TextChanged(0, 0, FPane.Doc.Length()); }

void TMemoAccessible::SelectionMoved() {
  if (!QAccessible::isActive()) return;
  const TMemoSelection& sel = FPane.Sel;
  // Nothing is sent when the selection and the text are both unchanged.
  if (!FTextMoved && sel.Caret == FToldCaret && sel.Lo() == FToldLo && sel.Hi() == FToldHi) return;
  FTextMoved = false;
  FToldCaret = sel.Caret;
  FToldLo = sel.Lo();
  FToldHi = sel.Hi();
  const Integer caret = CharOf(sel.Caret), lo = CharOf(sel.Lo()), hi = CharOf(sel.Hi());
  if (caret != FToldCaretChar) {
    FToldCaretChar = caret;
    QAccessibleTextCursorEvent moved(object(), static_cast<int>(caret));
    QAccessible::updateAccessibility(&moved);
  }
  // Nothing selected before and after is no change, wherever the caret went.
  if ((lo != FToldLoChar || hi != FToldHiChar) && !(lo == hi && FToldLoChar == FToldHiChar)) {
    QAccessibleTextSelectionEvent selected(object(), static_cast<int>(lo), static_cast<int>(hi));
    selected.setCursorPosition(static_cast<int>(caret));
    QAccessible::updateAccessibility(&selected);
  }
  FToldLoChar = lo;
  FToldHiChar = hi;
}
