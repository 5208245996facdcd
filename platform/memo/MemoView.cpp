/*
 * Is the Qt widget of a TMemo: it turns Qt key, mouse, focus and input method events into
 * Windows-style messages sent through the memo's Perform, and does the default mouse, drag, wheel
 * and composition work on the memo's shared TMemoState. Scroll bar moves come back through
 * scrollContentsBy tagged with the SB_ code of the last slider action, so scroll notifications
 * tell how the view moved. A paint first has WM_PAINT redraw the dirty part of the state's image,
 * then copies the image out and draws the overlay over it. event runs each event inside Guarded,
 * and viewportEvent catches exceptions from viewport events itself.
 */
#include "memo/MemoView.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>

#include "system/CodePage.h"
#include "controls/EventGuard.h"
#include "controls/KeyMap.h"
#include "memo/Memo.h"
#include "memo/MemoState.h"
#include "graphics/QtBridge.h"

namespace {
// Text a key types: its first character is printable (one outside the basic plane comes as a
// surrogate pair, which QChar alone would not call printable).
bool IsTypedText(const QString& Text) {
  // Empty text, as from arrows or modifier keys, types nothing.
  if (Text.isEmpty()) return false;
  // A character above U+FFFF arrives as a high then a low surrogate and is tested as the one code
  // point they form.
  if (Text.size() > 1 && Text[0].isHighSurrogate() && Text[1].isLowSurrogate())
    return QChar::isPrint(QChar::surrogateToUcs4(Text[0], Text[1]));
  return Text[0].isPrint();
}
}  // namespace

TMemoView::TMemoView(TMemo* Memo) : FMemo(Memo) {
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setFocusPolicy(Qt::StrongFocus);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  viewport()->setCursor(Qt::IBeamCursor);
  // Mouse moves arrive without a button held too, as the system reports them.
  viewport()->setMouseTracking(true);
  // The viewport does not fill its own background; paintEvent draws the state's image over it.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
  viewport()->setAutoFillBackground(false);
  TMemoState* d = Memo->D.get();
  // remember makes, for each bar, a slot that notes the SB_ code of the slider action just
  // triggered; actions not listed, such as moving the thumb, give SB_THUMBTRACK.
  auto remember = [d](bool Vertical) {
    return [d, Vertical](int Action) {
      int code = SB_THUMBTRACK;
      switch (Action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        default: break;
      }
      (Vertical ? d->LastVAction : d->LastHAction) = code;
    };
  };
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, remember(true));
  // While a drag is outside the viewport, the timer repeats it every 50 ms so the view keeps
  // scrolling though the mouse stands still.
  FDragTimer.setInterval(50);
  connect(&FDragTimer, &QTimer::timeout, this, [this] {
    // The timer stops itself once the drag has ended or the state has no view.
    if (FMemo->D->Dragging && FMemo->D->View) DragTo(FDragPos);
    else FDragTimer.stop();
  });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, remember(false));
}

void TMemoView::scrollContentsBy(int, int) {
  TMemoState* d = FMemo->D.get();
  // While SyncingBars is set the bar values are being set from the state, so they are not fed back
  // as a scroll.
  if (d->SyncingBars) return;
  const int v = verticalScrollBar()->value();
  const int h = horizontalScrollBar()->value();
  if (v != d->TopLine) {
    // The code is used once and reset, so a later move with no slider action is reported as thumb
    // tracking.
    const int code = d->LastVAction;
    d->LastVAction = SB_THUMBTRACK;
    d->SetTopLine(v, static_cast<UINT>(code));
  }
  // With word wrap the horizontal bar does not move the view.
  if (h != d->LeftX && !d->WordWrap) {
    const int code = d->LastHAction;
    d->LastHAction = SB_THUMBTRACK;
    d->SetLeftX(h, static_cast<UINT>(code));
  }
}

bool TMemoView::focusNextPrevChild(bool Next) {
  // With WantTabs, Tab does not move the focus and reaches the control as a key.
  if (FMemo->WantTabs()) return false;
  return QAbstractScrollArea::focusNextPrevChild(Next);
}

bool TMemoView::event(QEvent* Event) {
  bool result = true;
  Guarded([&] { result = HandleEvent(Event); });
  return result;
}

bool TMemoView::viewportEvent(QEvent* Event) {
  try {
    return QAbstractScrollArea::viewportEvent(Event);
  } catch (...) {
    // A modal box cannot open inside a paint.
    if (Event->type() == QEvent::Paint)
      HandleEventExceptionLater();
    else
      HandleEventException();
    return true;
  }
}

bool TMemoView::HandleEvent(QEvent* Event) {
  if (Event->type() == QEvent::ShortcutOverride) {
    // Typing and editing keys belong to the control; Ctrl+letter shortcuts go to the menus first.
    auto* ke = static_cast<QKeyEvent*>(Event);
    // Shift alone does not count, so Shift+letter and Shift+arrows stay with the control.
    const auto mods = ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int k = ke->key();
    const bool editing = k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_Left || k == Qt::Key_Right ||
                         k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Home || k == Qt::Key_End ||
                         k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Return || k == Qt::Key_Enter;
    // Example: Ctrl+C is not taken here, so a shortcut on it fires; a plain letter or Backspace is
    // taken and comes back as a key press.
    if (!mods && (editing || IsTypedText(ke->text()))) {
      Event->accept();
      return true;
    }
  }
  if (Event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(Event);
    // Qt would use Tab and Shift+Tab to move the focus before keyPressEvent sees them; with
    // WantTabs they go straight to it, and Ctrl+Tab still moves the focus.
    if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && FMemo->WantTabs() &&
        !(ke->modifiers() & Qt::ControlModifier)) {
      keyPressEvent(ke);
      return true;
    }
  }
  return QAbstractScrollArea::event(Event);
}

void TMemoView::paintEvent(QPaintEvent* Event) {
  TMemoState* d = FMemo->D.get();
  // WM_PAINT draws from the layout, so it must be current before the redraw.
  d->EnsureLayout();
  d->EnsureImage();
  // Only a dirty region is redrawn into Image, through the memo's WM_PAINT so its paint handlers
  // run.
  if (!d->Dirty.isEmpty()) {
    d->InQtPaint = true;
    try {
      FMemo->Perform(WM_PAINT, 0, 0);
    } catch (...) {
      // Dirty is emptied on failure too, so the next paint does not try the same redraw again; the
      // exception goes on to viewportEvent.
      d->InQtPaint = false;
      d->Dirty = QRegion();
      throw;
    }
    d->InQtPaint = false;
    d->Dirty = QRegion();
  }
  QPainter p(viewport());
  p.setClipRegion(Event->region());
  p.drawImage(0, 0, d->Image);
  d->DrawOverlay(p);
}

void TMemoView::keyPressEvent(QKeyEvent* Event) {
  TMemoState* d = FMemo->D.get();
  d->EnsureLayout();
  const Word vk = VirtualKeyOf(Event);
  const TShiftState shift = ShiftStateFromQt(Event->modifiers());
  d->PendingText = Event->text();
  const bool alt = shift & ssAlt;
  // The key goes first as WM_KEYDOWN, or WM_SYSKEYDOWN with Alt, with the shift state in LParam;
  // PendingText holds the key's text for the handler meanwhile.
  const LRESULT handled = FMemo->Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, static_cast<LPARAM>(shift));
  // Read back after the message, so a change a handler makes to PendingText holds.
  const QString text = d->PendingText;
  d->PendingText.clear();
  if (handled) {
    Event->accept();
    return;
  }
  // Text with Ctrl or Meta is a shortcut, not typing.
  const bool ctrl = Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (!ctrl && !alt && IsTypedText(text)) {
    d->PendingText = text;
    // WParam carries the character only when it is ASCII: "a" goes as 0x61, while "é" goes as 0
    // and the handler reads the text from PendingText.
    FMemo->Perform(WM_CHAR, text[0].unicode() < 0x80 ? text[0].unicode() : 0, 0);
    d->PendingText.clear();
    Event->accept();
    return;
  }
  // An ignored key goes on to the parent widget.
  Event->ignore();
}

void TMemoView::keyReleaseEvent(QKeyEvent* Event) {
  // Auto-repeat gives release and press pairs; only the real release becomes WM_KEYUP.
  if (Event->isAutoRepeat()) return;
  const Word vk = VirtualKeyOf(Event);
  const TShiftState shift = ShiftStateFromQt(Event->modifiers());
  FMemo->Perform((shift & ssAlt) ? WM_SYSKEYUP : WM_KEYUP, vk, static_cast<LPARAM>(shift));
}

namespace {
// Mouse messages carry the shift state in WParam and the point, 16-bit signed each, in LParam.
LPARAM PointParam(const QPoint& P) {
  // Example: x = 40000 goes as 32767, and y = -5 as 0xFFFB.
  return MakeLParam(static_cast<Word>(static_cast<std::int16_t>(std::clamp(P.x(), -32768, 32767))),
                    static_cast<Word>(static_cast<std::int16_t>(std::clamp(P.y(), -32768, 32767))));
}
}  // namespace

void TMemoView::mousePressEvent(QMouseEvent* Event) {
  // Any button other than right and middle goes as the left one.
  const UINT msg = Event->button() == Qt::RightButton ? WM_RBUTTONDOWN
                   : Event->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  // WParam holds the shift state together with the buttons held.
  FMemo->Perform(msg, ShiftStateFromQt(Event->modifiers(), Event->buttons()), PointParam(Event->position().toPoint()));
}

void TMemoView::mouseDoubleClickEvent(QMouseEvent* Event) {
  const UINT msg = Event->button() == Qt::RightButton ? WM_RBUTTONDBLCLK
                   : Event->button() == Qt::MiddleButton ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
  FMemo->Perform(msg, ShiftStateFromQt(Event->modifiers(), Event->buttons()), PointParam(Event->position().toPoint()));
}

void TMemoView::mouseMoveEvent(QMouseEvent* Event) {
  FMemo->Perform(WM_MOUSEMOVE, ShiftStateFromQt(Event->modifiers(), Event->buttons()), PointParam(Event->position().toPoint()));
}

void TMemoView::mouseReleaseEvent(QMouseEvent* Event) {
  const UINT msg = Event->button() == Qt::RightButton ? WM_RBUTTONUP
                   : Event->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
  FMemo->Perform(msg, ShiftStateFromQt(Event->modifiers(), Event->buttons()), PointParam(Event->position().toPoint()));
}

void TMemoView::DefaultMouse(unsigned Msg, unsigned Shift, int X, int Y) {
  TMemoState* d = FMemo->D.get();
  d->EnsureLayout();
  const QPoint pos(X, Y);
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Any click, of any button, takes the focus.
      if (!hasFocus()) setFocus(Qt::MouseFocusReason);
      // A click ends a composition: what was being composed is committed where it stood.
      if (!d->Preedit.IsEmpty()) QGuiApplication::inputMethod()->commit();
      if (Msg == WM_LBUTTONDOWN) {
        bool pastEnd;
        const TCharPos c = d->CharFromPoint(X, Y, pastEnd);
        // Shift+click keeps the anchor and extends the selection.
        d->MoveCaret(c.Offset, Shift & ssShift);
        // Past the end of a wrapped line whose next line starts at the same offset, the caret
        // stays at the end of the clicked line instead of the next line's start.
        d->CaretAtLineEnd = pastEnd && c.Line + 1 < d->Layout.LineCount() && d->Layout.LineStart(c.Line + 1) == c.Offset;
        d->Dragging = true;
        d->WordDrag = false;
        // A click on the half-shown bottom line brings that line fully into view.
        d->ScrollToCaret();
        d->CaretMoved();
      } else if (Msg == WM_LBUTTONDBLCLK) {
        bool pastEnd;
        const TCharPos c = d->CharFromPoint(X, Y, pastEnd);
        Integer lo, hi;
        d->WordAt(c.Offset, lo, hi);
        d->SetSelection(lo, hi);
        // The double-clicked word is kept so a drag that follows grows by whole words from it.
        d->WordAnchorLo = lo;
        d->WordAnchorHi = hi;
        d->Dragging = true;
        d->WordDrag = true;
        d->ScrollToCaret();
      }
      break;
    }
    case WM_MOUSEMOVE:
      // Only with the left button held; plain moves arrive too, through mouse tracking, and do
      // nothing.
      if (d->Dragging && (Shift & ssLeft)) {
        DragTo(pos);
        FDragPos = pos;
        // Above or below the viewport the timer keeps the drag going; back inside, mouse moves
        // alone drive it.
        const bool outside = Y < 0 || Y >= viewport()->height();
        if (outside && !FDragTimer.isActive()) FDragTimer.start();
        if (!outside) FDragTimer.stop();
      }
      break;
    case WM_LBUTTONUP:
      // Only the left button's release ends a drag.
      d->Dragging = false;
      FDragTimer.stop();
      break;
    default: break;
  }
}

void TMemoView::DragTo(const QPoint& Pos) {
  TMemoState* d = FMemo->D.get();
  const int h = d->LineHeight();
  // One line per call: with the 50 ms timer a drag outside scrolls about 20 lines a second.
  if (Pos.y() < 0) d->SetTopLine(d->TopLine - 1, SB_LINEUP);
  else if (Pos.y() >= d->VisibleLines() * h) d->SetTopLine(d->TopLine + 1, SB_LINEDOWN);
  bool pastEnd;
  const TCharPos c = d->CharFromPoint(Pos.x(), Pos.y(), pastEnd);
  if (d->WordDrag) {
    Integer lo, hi;
    d->WordAt(c.Offset, lo, hi);
    // Dragging before the first word selects from that word's end back to the start of the word
    // under the mouse; otherwise from the first word's start to the further of the two ends.
    if (c.Offset < d->WordAnchorLo) d->SetSelection(d->WordAnchorHi, lo);
    else d->SetSelection(d->WordAnchorLo, std::max(hi, d->WordAnchorHi));
  } else {
    d->MoveCaret(c.Offset, true);
    d->CaretAtLineEnd = pastEnd && c.Line + 1 < d->Layout.LineCount() && d->Layout.LineStart(c.Line + 1) == c.Offset;
  }
  d->ScrollToCaret();
}

void TMemoView::wheelEvent(QWheelEvent* Event) {
  TMemoState* d = FMemo->D.get();
  // 120 per notch, three lines a notch; fine-grained wheels add up to whole lines.
  d->WheelRest += Event->angleDelta().y();
  // Example: a notch of 120 gives 3 steps and rest 0; a delta of 50 gives 1 step and keeps 10 for
  // the next event.
  const int steps = d->WheelRest / 40;
  d->WheelRest -= steps * 40;
  if (steps != 0) d->SetTopLine(d->TopLine - steps, steps > 0 ? SB_LINEUP : SB_LINEDOWN);
  // Each 40 units move one average character width, so 120 moves three; deltas under 40 move
  // nothing.
  if (!d->WordWrap && Event->angleDelta().x() != 0)
    d->SetLeftX(d->LeftX - Event->angleDelta().x() / 40 * d->Face->AveCharWidth(), Event->angleDelta().x() > 0 ? SB_LINEUP : SB_LINEDOWN);
  Event->accept();
}

void TMemoView::focusInEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusInEvent(Event);
  FMemo->D->CaretMoved();
  if (FMemo->OnEnter) FMemo->OnEnter(FMemo);
}

void TMemoView::focusOutEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusOutEvent(Event);
  TMemoState* d = FMemo->D.get();
  d->Blink.stop();
  FDragTimer.stop();
  // With no view left in the state only the timers stop: no repaint and no OnExit.
  if (!d->View) return;
  d->Dragging = false;
  viewport()->update();
  if (FMemo->OnExit) FMemo->OnExit(FMemo);
}

void TMemoView::inputMethodEvent(QInputMethodEvent* Event) {
  TMemoState* d = FMemo->D.get();
  d->EnsureLayout();
  // A read-only memo leaves the text alone, but the composition still shows.
  if (!FMemo->ReadOnly()) {
    if (Event->replacementLength() > 0 || Event->replacementStart() != 0) {
      // Replace characters around the caret (counted in UTF-16 units of the caret's line).
      const int line = d->Layout.LineFromChar(d->Caret);
      const Integer ls = d->Layout.LineStart(line);
      const AnsiString before = d->Buf.Substr(ls, d->Caret - ls);
      const QString qb = CodePageToQString(before);
      // start counts UTF-16 units in the caret's line: with 5 units before the caret and a
      // replacement start of -2 it is 3, clamped into the text before the caret.
      const int start = std::clamp(static_cast<int>(qb.size()) + Event->replacementStart(), 0, static_cast<int>(qb.size()));
      // The first start units are encoded again to find the byte offset they end at.
      const Integer from = ls + static_cast<Integer>(QStringToCodePage(qb.left(start)).size());
      const AnsiString after = d->Buf.Substr(d->Caret, d->Layout.LineEnd(d->Buf, line) - d->Caret);
      const QString qa = CodePageToQString(before + after);
      const QString removed = qa.mid(start, Event->replacementLength());
      // The removed units are measured in bytes the same way and become the selection the next
      // step replaces.
      const Integer count = static_cast<Integer>(QStringToCodePage(removed).size());
      d->SetSelection(from, from + count);
    }
    if (!Event->commitString().isEmpty()) {
      d->Preedit.Clear();
      // Committed text replaces the selection as typing, so it joins earlier typing in one undo
      // step.
      d->ReplaceSelection(QStringToCodePage(Event->commitString()), 1);
    } else if (Event->replacementLength() > 0) {
      // A replacement with nothing committed just deletes.
      d->ReplaceSelection("", 0);
    } else if (!Event->preeditString().isEmpty() && d->Anchor != d->Caret) {
      // A composition takes the selection's place, as typing does; what it commits there
      // is undone in one step with it.
      d->Preedit.Clear();
      d->ReplaceSelection("", 4);
    }
  }
  // The composition is stored after any edit, so it stands at the new caret.
  d->Preedit.Set(*Event);
  if (!d->Preedit.IsEmpty()) d->ScrollToCaret();
  d->CaretMoved();
  viewport()->update();
  Event->accept();
}

QVariant TMemoView::inputMethodQuery(Qt::InputMethodQuery Query) const {
  TMemoState* d = FMemo->D.get();
  switch (Query) {
    case Qt::ImEnabled: return FMemo->Enabled() && !FMemo->ReadOnly();
    case Qt::ImCursorRectangle: {
      QRect r = d->CaretRect();
      r.translate(viewport()->pos());
      return r;
    }
    case Qt::ImFont: return d->Face->Font();
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
      // The input method sees only the caret's layout line, with positions in its UTF-16 units.
      const int line = d->Layout.LineFromChar(d->Caret);
      const Integer ls = d->Layout.LineStart(line);
      const Integer le = d->Layout.LineEnd(d->Buf, line);
      if (Query == Qt::ImSurroundingText) return CodePageToQString(d->Buf.Substr(ls, le - ls));
      // The anchor is clamped into that line: a selection from an earlier line gives position 0.
      const Integer at = Query == Qt::ImCursorPosition ? d->Caret : std::clamp(d->Anchor, ls, le);
      return static_cast<int>(CodePageToQString(d->Buf.Substr(ls, std::max<Integer>(0, at - ls))).size());
    }
    case Qt::ImCurrentSelection: return CodePageToQString(FMemo->SelText());
    case Qt::ImMaximumTextLength: return QVariant();
    default: return QAbstractScrollArea::inputMethodQuery(Query);
  }
}

void TMemoView::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  TMemoState* d = FMemo->D.get();
  if (!d->View) return;
  d->EnsureLayout();
  // A resize can lower MaxTopLine, so TopLine is pulled down to it before the bars are updated.
  d->TopLine = std::min(d->TopLine, d->MaxTopLine());
  d->UpdateScrollBars();
}

void TMemoView::contextMenuEvent(QContextMenuEvent* Event) {
  // The edit control's own menu, in the system's language.
  TMemoState* d = FMemo->D.get();
  const bool sel = d->Anchor != d->Caret;
  const bool editable = !FMemo->ReadOnly();
  // Not modal: the menu closes itself and never holds up whoever clicked.
  auto* popup = new QMenu(this);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  QMenu& menu = *popup;
  // Each action calls the memo's own method; edits need an editable memo, cut, copy and delete
  // need a selection, paste needs clipboard text, and select all needs text.
  menu.addAction(QString::fromUtf8("\xE5\x85\x83\xE3\x81\xAB\xE6\x88\xBB\xE3\x81\x99(&U)"), [this] { FMemo->Undo(); })
      ->setEnabled(editable && FMemo->CanUndo());
  menu.addSeparator();
  menu.addAction(QString::fromUtf8("\xE5\x88\x87\xE3\x82\x8A\xE5\x8F\x96\xE3\x82\x8A(&T)"), [this] { FMemo->CutToClipboard(); })
      ->setEnabled(editable && sel);
  menu.addAction(QString::fromUtf8("\xE3\x82\xB3\xE3\x83\x94\xE3\x83\xBC(&C)"), [this] { FMemo->CopyToClipboard(); })->setEnabled(sel);
  menu.addAction(QString::fromUtf8("\xE8\xB2\xBC\xE3\x82\x8A\xE4\xBB\x98\xE3\x81\x91(&P)"), [this] { FMemo->PasteFromClipboard(); })
      ->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
  menu.addAction(QString::fromUtf8("\xE5\x89\x8A\xE9\x99\xA4(&D)"), [this] { FMemo->ClearSelection(); })->setEnabled(editable && sel);
  menu.addSeparator();
  menu.addAction(QString::fromUtf8("\xE3\x81\x99\xE3\x81\xB9\xE3\x81\xA6\xE9\x81\xB8\xE6\x8A\x9E(&A)"), [this] { FMemo->SelectAll(); })
      ->setEnabled(d->Len() > 0);
  // popup returns at once, and WA_DeleteOnClose frees the menu when it closes.
  menu.popup(Event->globalPos());
}
