/*
 * Turns keys, mouse messages, wheel turns and clipboard requests into caret moves, selections and
 * edits on the pane, whose document, selection, scroll state and caret every handler reads and
 * changes. Keyboard moves go in one order: MoveCaret, then CaretAtLineEnd for wrapped line ends,
 * then ScrollToCaret, then Caret.Moved. A drag runs from a button-down through mouse moves and a
 * 50 ms timer that keeps scrolling while the pointer is above or below the view, and ends at
 * button-up or StopDrag. Selections are offered as the X primary selection from a zero-delay
 * timer.
 */
#include "memo/MemoCommands.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMimeData>
#include <algorithm>

#include "graphics/GlyphFace.h"
#include "system/CodePage.h"

namespace {
// The selection's own bytes travel beside the plain text, so a cut and paste inside the program
// keeps bytes that the text cannot show (invalid sequences, lone CR or LF). The code page is in
// the name: bytes of another code page are not taken.
QString BytesFormat() { return QStringLiteral("application/x-typewriter-cp%1").arg(SystemCodePage()); }

// Document bytes to clipboard text: CRLF pairs become LF, while lone CR or LF bytes stay as they
// are.
QString ForClipboard(const AnsiString& Bytes) {
  QString s = CodePageToQString(Bytes);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

}  // namespace

AnsiString DocumentText(const QString& Text) {
  QString s = Text;
  // Text after a NUL is dropped. CRLF goes to LF first so the lone-CR pass does not double it, and
  // every break ends as CRLF: a\rb\nc\r\n becomes a\r\nb\r\nc\r\n.
  if (int nul = s.indexOf(QChar(0)); nul >= 0) s.truncate(nul);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return QStringToCodePage(s);
}

TMemoCommands::TMemoCommands(TMemoPane& Pane) : FPane(Pane) {
  // Zero delay and single shot: several selection changes before the event loop runs again give
  // one OfferPrimary. During a drag nothing is offered; button-up offers the final selection.
  FPrimaryTimer.setSingleShot(true);
  FPrimaryTimer.setInterval(0);
  QObject::connect(&FPrimaryTimer, &QTimer::timeout, [this] { OfferPrimary(); });
  FPane.OnSelectionChanged = [this] {
    if (!FDragging && !FPane.Sel.Empty()) FPrimaryTimer.start();
  };
  // Every 50 ms the drag goes on at its last point, so holding the pointer still above or below
  // the view keeps scrolling. The timer stops itself once the drag has ended or the window is
  // gone.
  FDragTimer.setInterval(50);
  QObject::connect(&FDragTimer, &QTimer::timeout, [this] {
    if (FDragging && FPane.Window()) DragTo(FDragPos);
    else FDragTimer.stop();
  });
}

// ---- keys ------------------------------------------------------------------------------------

void TMemoCommands::LineMove(int Delta, bool Extend) {
  TMemoSelection& sel = FPane.Sel;
  const TMemoScroll& scroll = FPane.Scroll;
  const TMemoLayout& layout = scroll.Layout;
  int line = scroll.CaretLine();
  // Up from the end wrapped ahead of the rest: the lines above it are wrapped first.
  if (line > layout.PendingLine() && line + Delta <= layout.PendingLine() && layout.EndAt() >= 0)
    line += FPane.ReachUp(line + Delta) - (line + Delta);
  // DesiredX is measured only while it is negative (not yet set). It is kept in text coordinates,
  // with LeftX added, so horizontal scrolling does not change it.
  if (sel.DesiredX < 0) sel.DesiredX = scroll.PointOf(sel.Caret, sel.CaretAtLineEnd).x() + scroll.LeftX;
  const int target = std::clamp(line + Delta, 0, layout.LineCount() - 1);
  Integer p;
  bool pastEnd = false;
  // When the clamp leaves the line unchanged, Up goes to offset 0 and Down on the last line goes
  // to the text's end.
  if (target == line && Delta != 0)
    p = Delta < 0 ? layout.LineStart(0) : (Delta > 0 && target == layout.LineCount() - 1 ? FPane.Doc.Length() : sel.Caret);
  else
    p = scroll.OffsetAt(target, sel.DesiredX - scroll.LeftX, pastEnd);
  if (target == line && Delta < 0) p = 0;
  FPane.MoveCaret(p, Extend, true);
  sel.CaretAtLineEnd = scroll.StaysAtLineEnd(target, p, pastEnd);
  FPane.ScrollToCaret();
  FPane.Caret.Moved();
}

bool TMemoCommands::KeyDown(Word Key, TShiftState Shift) {
  const bool shift = Shift & ssShift;
  const bool ctrl = Shift & ssCtrl;
  const bool alt = Shift & ssAlt;
  if (alt) return false;
  TMemoDocument& doc = FPane.Doc;
  TMemoSelection& sel = FPane.Sel;
  const TMemoScroll& scroll = FPane.Scroll;
  const bool hasSel = !sel.Empty();
  auto move = [&](Integer p, bool atEnd = false) {
    FPane.MoveCaret(p, shift);
    sel.CaretAtLineEnd = atEnd;
    FPane.ScrollToCaret();
    FPane.Caret.Moved();
  };
  switch (Key) {
    case VK_LEFT:
      if (hasSel && !shift && !ctrl) move(sel.Lo());
      else move(ctrl ? doc.WordLeft(sel.Caret) : doc.PrevChar(sel.Caret));
      return true;
    case VK_RIGHT:
      if (hasSel && !shift && !ctrl) move(sel.Hi());
      else move(ctrl ? doc.WordRight(sel.Caret) : doc.NextChar(sel.Caret));
      return true;
    case VK_UP: LineMove(-1, shift); return true;
    case VK_DOWN: LineMove(1, shift); return true;
    case VK_PRIOR:
    case VK_NEXT: {
      // A page is one line less than the visible lines, at least one, so a line stays in view: 20
      // visible lines page by 19. The view scrolls first and the caret then moves by the same
      // count.
      const int page = std::max(1, scroll.VisibleLines() - 1);
      const int delta = Key == VK_PRIOR ? -page : page;
      FPane.SetTopLine(scroll.TopLine + delta, Key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
      LineMove(delta, shift);
      return true;
    }
    case VK_HOME:
      move(ctrl ? 0 : scroll.Layout.LineStart(scroll.CaretLine()));
      return true;
    case VK_END:
      if (ctrl) {
        move(doc.Length());
      } else {
        const int line = scroll.CaretLine();
        const Integer e = scroll.Layout.LineEnd(doc.Bytes(), line);
        // With pastEnd true, StaysAtLineEnd decides whether the caret on a wrapped line stays at
        // its visual end rather than at the next line's start.
        move(e, scroll.StaysAtLineEnd(line, e, true));
      }
      return true;
    case VK_BACK:
      // A read-only control still takes the key, so it goes nowhere else, but the text is
      // unchanged.
      if (FPane.ReadOnly) return true;
      if (hasSel) FPane.ReplaceSelection("", TEditKind::Other);
      else if (sel.Caret > 0) {
        const Integer p = doc.PrevChar(sel.Caret);
        FPane.Replace(p, sel.Caret - p, "", TEditKind::Backspace);
      }
      return true;
    case VK_DELETE:
      if (shift && !ctrl) {
        Cut();
        return true;
      }
      if (FPane.ReadOnly) return true;
      if (hasSel) FPane.ReplaceSelection("", TEditKind::Other);
      else if (sel.Caret < doc.Length()) FPane.Replace(sel.Caret, doc.NextChar(sel.Caret) - sel.Caret, "", TEditKind::Delete);
      return true;
    case VK_INSERT:
      if (ctrl && !shift) Copy();
      else if (shift && !ctrl) Paste();
      return true;
    case VK_RETURN:
      // Without WantReturns a plain Enter is left to others; Ctrl+Enter is always taken.
      if (!FPane.WantReturns && !ctrl) return false;
      if (!FPane.ReadOnly) FPane.ReplaceSelection("\r\n", TEditKind::Other);
      return true;
    case VK_TAB:
      if (!FPane.WantTabs || ctrl) return false;
      if (!FPane.ReadOnly) FPane.ReplaceSelection("\t", TEditKind::Typing);
      return true;
    default: break;
  }
  if (ctrl) {
    switch (Key) {
      case 'A': FPane.SetSelection(0, doc.Length()); return true;
      case 'C': Copy(); return true;
      case 'X': Cut(); return true;
      case 'V': Paste(); return true;
      // A read-only control keeps its text, as it does for cut and paste.
      case 'Z':
        // Ctrl+Shift+Z does what Ctrl+Y does: both pass true.
        if (!FPane.ReadOnly) FPane.Undo(shift);
        return true;
      case 'Y':
        if (!FPane.ReadOnly) FPane.Undo(true);
        return true;
      default: break;
    }
  }
  return false;
}

// ---- mouse -----------------------------------------------------------------------------------

void TMemoCommands::Mouse(UINT Msg, TShiftState Shift, int X, int Y) {
  QAbstractScrollArea* window = FPane.Window();
  if (!window) return;
  FPane.EnsureLayout();
  TMemoSelection& sel = FPane.Sel;
  const QPoint pos(X, Y);
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!window->hasFocus()) window->setFocus(Qt::MouseFocusReason);
      // A click ends a composition: what was being composed is committed where it stood.
      if (!FPane.Caret.Preedit.IsEmpty()) QGuiApplication::inputMethod()->commit();
      // A right click, or a middle click without a primary selection, only takes focus and ends a
      // composition; the caret does not move.
      if (Msg == WM_MBUTTONDOWN && !FPane.ReadOnly && QGuiApplication::clipboard()->supportsSelection()) {
        // The X habit: the primary selection goes in where the middle button was pressed.
        bool pastEnd;
        const TCharPos c = FPane.Scroll.CharFromPoint(X, Y, pastEnd);
        FPane.MoveCaret(c.Offset, false);
        FPane.Sel.CaretAtLineEnd = FPane.Scroll.StaysAtLineEnd(c.Line, c.Offset, pastEnd);
        Paste(QClipboard::Selection);
      } else if (Msg == WM_LBUTTONDOWN) {
        bool pastEnd;
        const TCharPos c = FPane.Scroll.CharFromPoint(X, Y, pastEnd);
        FPane.MoveCaret(c.Offset, Shift & ssShift);
        sel.CaretAtLineEnd = FPane.Scroll.StaysAtLineEnd(c.Line, c.Offset, pastEnd);
        FDragging = true;
        FWordDrag = false;
        // A click on the half-shown bottom line brings that line fully into view.
        FPane.ScrollToCaret();
        FPane.Caret.Moved();
      } else if (Msg == WM_LBUTTONDBLCLK) {
        bool pastEnd;
        const TCharPos c = FPane.Scroll.CharFromPoint(X, Y, pastEnd);
        Integer lo, hi;
        FPane.Doc.WordAt(c.Offset, lo, hi);
        FPane.SetSelection(lo, hi);
        FWordAnchorLo = lo;
        FWordAnchorHi = hi;
        FDragging = true;
        FWordDrag = true;
        FPane.ScrollToCaret();
      }
      break;
    }
    case WM_MOUSEMOVE:
      // Only moves with the left button held extend a drag. Leaving the view vertically hands
      // scrolling to the drag timer, which stops again once the pointer is back inside.
      if (FDragging && (Shift & ssLeft)) {
        DragTo(pos);
        FDragPos = pos;
        const bool outside = Y < 0 || Y >= window->viewport()->height();
        if (outside && !FDragTimer.isActive()) FDragTimer.start();
        if (!outside) FDragTimer.stop();
      }
      break;
    case WM_LBUTTONUP:
      // Selection changes during a drag offer nothing, so the finished selection is offered here.
      if (FDragging && !sel.Empty()) FPrimaryTimer.start();
      FDragging = false;
      FDragTimer.stop();
      break;
    default: break;
  }
}

void TMemoCommands::DragTo(const QPoint& Pos) {
  const TMemoScroll& scroll = FPane.Scroll;
  const int h = scroll.LineHeight();
  // One line per call, whether the call comes from a mouse move or from the drag timer.
  if (Pos.y() < 0) FPane.SetTopLine(scroll.TopLine - 1, SB_LINEUP);
  else if (Pos.y() >= scroll.VisibleLines() * h) FPane.SetTopLine(scroll.TopLine + 1, SB_LINEDOWN);
  bool pastEnd;
  const TCharPos c = scroll.CharFromPoint(Pos.x(), Pos.y(), pastEnd);
  // The double-clicked word stays selected: dragging before it selects from its end back to the
  // start of the word under the pointer, otherwise from its start on. With an anchor word at 10 to
  // 15, a pointer in a word at 0 to 5 gives (15, 0), and one in 28 to 33 gives (10, 33).
  if (FWordDrag) {
    Integer lo, hi;
    FPane.Doc.WordAt(c.Offset, lo, hi);
    if (c.Offset < FWordAnchorLo) FPane.SetSelection(FWordAnchorHi, lo);
    else FPane.SetSelection(FWordAnchorLo, std::max(hi, FWordAnchorHi));
  } else {
    FPane.MoveCaret(c.Offset, true);
    FPane.Sel.CaretAtLineEnd = scroll.StaysAtLineEnd(c.Line, c.Offset, pastEnd);
  }
  FPane.ScrollToCaret();
}

void TMemoCommands::StopDrag() {
  FDragTimer.stop();
  FDragging = false;
}

void TMemoCommands::Wheel(QPoint AngleDelta) {
  TMemoScroll& scroll = FPane.Scroll;
  // 120 per notch, three lines a notch; fine-grained wheels add up to whole lines.
  scroll.WheelRest += AngleDelta.y();
  // Example: 30 and then 30 make 60, which is one line up with 20 kept; -50 gives one line down
  // with -10 kept, as the division truncates toward zero.
  const int steps = scroll.WheelRest / 40;
  scroll.WheelRest -= steps * 40;
  if (steps != 0) FPane.SetTopLine(scroll.TopLine - steps, steps > 0 ? SB_LINEUP : SB_LINEDOWN);
  // Sideways turns move by whole average characters per 40 units, and no remainder is carried
  // over; under word wrap they are ignored.
  if (!scroll.WordWrap && AngleDelta.x() != 0)
    FPane.SetLeftX(scroll.LeftX - AngleDelta.x() / 40 * scroll.Face->AveCharWidth(), AngleDelta.x() > 0 ? SB_LINEUP : SB_LINEDOWN);
}

// ---- clipboard -------------------------------------------------------------------------------

void TMemoCommands::Cut() {
  // Copies even in a read-only control; only the removal is skipped.
  if (FPane.Sel.Empty()) return;
  Copy();
  if (!FPane.ReadOnly) FPane.ReplaceSelection("", TEditKind::Other);
}

void TMemoCommands::Copy(QClipboard::Mode Mode) {
  const TMemoSelection& sel = FPane.Sel;
  if (sel.Empty()) return;
  const AnsiString bytes = FPane.Doc.Substr(sel.Lo(), sel.Hi() - sel.Lo());
  auto* data = new QMimeData;
  data->setText(ForClipboard(bytes));
  data->setData(BytesFormat(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data, Mode);
}

void TMemoCommands::Paste(QClipboard::Mode Mode) {
  if (FPane.ReadOnly) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(Mode);
  AnsiString text;
  // The raw bytes are preferred when their format name carries this code page; otherwise the plain
  // text is converted, with its breaks made CRLF.
  if (data && data->hasFormat(BytesFormat())) {
    const QByteArray bytes = data->data(BytesFormat());
    text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  } else {
    text = DocumentText(QGuiApplication::clipboard()->text(Mode));
  }
  // An empty paste leaves the selection in place.
  if (!text.empty()) FPane.ReplaceSelection(text, TEditKind::Other);
}

void TMemoCommands::OfferPrimary() {
  if (!FPane.Sel.Empty() && QGuiApplication::clipboard()->supportsSelection()) Copy(QClipboard::Selection);
}

void TMemoCommands::Clear() {
  if (!FPane.Sel.Empty() && !FPane.ReadOnly) FPane.ReplaceSelection("", TEditKind::Other);
}
