#include "memo/MemoWindow.h"

#include <QBackingStore>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include "controls/Controls.h"
#include "controls/EventGuard.h"
#include "controls/KeyMap.h"
#include "memo/MemoCommands.h"
#include "memo/MemoInput.h"

namespace {
// Text a key types: its first character is printable (one outside the basic plane comes as a
// surrogate pair, which QChar alone would not call printable).
bool IsTypedText(const QString& Text) {
  if (Text.isEmpty()) return false;
  if (Text.size() > 1 && Text[0].isHighSurrogate() && Text[1].isLowSurrogate())
    return QChar::isPrint(QChar::surrogateToUcs4(Text[0], Text[1]));
  return Text[0].isPrint();
}

// Mouse messages carry the shift state in WParam and the point, 16-bit signed each, in LParam.
LPARAM PointParam(const QPoint& P) {
  return MakeLParam(static_cast<Word>(static_cast<std::int16_t>(std::clamp(P.x(), -32768, 32767))),
                    static_cast<Word>(static_cast<std::int16_t>(std::clamp(P.y(), -32768, 32767))));
}
}  // namespace

TMemoWindow::TMemoWindow(TWinControl& Control, TMemoPane& Pane, TMemoCommands& Commands, TMemoInput& Input)
    : FControl(Control), FPane(Pane), FCommands(Commands), FInput(Input) {
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setFocusPolicy(Qt::StrongFocus);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  viewport()->setCursor(Qt::IBeamCursor);
  // Mouse moves arrive without a button held too, as the system reports them.
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
  viewport()->setAutoFillBackground(false);
  TMemoScroll* scroll = &Pane.Scroll;
  auto remember = [scroll](bool Vertical) {
    return [scroll, Vertical](int Action) {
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
      (Vertical ? scroll->LastVAction : scroll->LastHAction) = code;
    };
  };
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, remember(true));
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, remember(false));
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [scroll] { scroll->UpdateScrollBars(); });
}

void TMemoWindow::scrollContentsBy(int, int) { FPane.ScrollBarsMoved(); }

bool TMemoWindow::focusNextPrevChild(bool Next) {
  if (FPane.WantTabs) return false;
  return QAbstractScrollArea::focusNextPrevChild(Next);
}

bool TMemoWindow::event(QEvent* Event) {
  bool result = true;
  Guarded([&] { result = HandleEvent(Event); });
  return result;
}

bool TMemoWindow::viewportEvent(QEvent* Event) {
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

bool TMemoWindow::HandleEvent(QEvent* Event) {
  if (Event->type() == QEvent::ShortcutOverride) {
    // Typing and editing keys belong to the control; Ctrl+letter shortcuts go to the menus first.
    auto* ke = static_cast<QKeyEvent*>(Event);
    const auto mods = ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int k = ke->key();
    const bool editing = k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_Left || k == Qt::Key_Right ||
                         k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Home || k == Qt::Key_End ||
                         k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Return || k == Qt::Key_Enter;
    if (!mods && (editing || IsTypedText(ke->text()))) {
      Event->accept();
      return true;
    }
  }
  if (Event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(Event);
    if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && FPane.WantTabs &&
        !(ke->modifiers() & Qt::ControlModifier)) {
      keyPressEvent(ke);
      return true;
    }
  }
  return QAbstractScrollArea::event(Event);
}

void TMemoWindow::paintEvent(QPaintEvent* Event) {
  TMemoPainter& painter = FPane.Painter;
  FPane.EnsureLayout();
  painter.EnsureImage();
  if (!painter.Dirty.isEmpty()) {
    painter.InQtPaint = true;
    try {
      FControl.Perform(WM_PAINT, 0, 0);
    } catch (...) {
      painter.InQtPaint = false;
      painter.Dirty = QRegion();
      throw;
    }
    painter.InQtPaint = false;
    painter.Dirty = QRegion();
  }
  painter.DrawPending();
  QPainter p(viewport());
  p.setClipRegion(Event->region());
  p.drawImage(0, 0, painter.Image);
  painter.DrawOverlay(p);
  if (!FSettling) {
    FSettling = true;
    QMetaObject::invokeMethod(this, [this] { SettleBackingStore(); }, Qt::QueuedConnection);
  }
}

// Qt's X11 backing store hands its pixels to the server in shared memory, and before it paints
// over pixels the server may still be reading it waits for the server (a round trip). Once a
// paint is on its way that wait is taken here, so the next key's paint goes out without it.
void TMemoWindow::SettleBackingStore() {
  FSettling = false;
  static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  // A translucent window's backing store clears what is begun: only an opaque one is settled.
  if (!x11 || !viewport()->isVisible() || window()->testAttribute(Qt::WA_TranslucentBackground)) return;
  QWidget* top = window();
  QBackingStore* store = top->backingStore();
  if (!store) return;
  store->beginPaint(QRegion(QRect(viewport()->mapTo(top, QPoint(0, 0)), viewport()->size())));
  store->endPaint();
}

void TMemoWindow::keyPressEvent(QKeyEvent* Event) {
  FPane.Caret.Woken();
  FPane.EnsureLayout();
  const Word vk = VirtualKeyOf(Event);
  const TShiftState shift = ShiftStateFromQt(Event->modifiers());
  FInput.PendingText = Event->text();
  const bool alt = shift & ssAlt;
  const LRESULT handled = FControl.Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, static_cast<LPARAM>(shift));
  const QString text = FInput.PendingText;
  FInput.PendingText.clear();
  if (handled) {
    Event->accept();
    PaintNow();
    return;
  }
  const bool ctrl = Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (!ctrl && !alt && IsTypedText(text)) {
    FInput.PendingText = text;
    FControl.Perform(WM_CHAR, text[0].unicode() < 0x80 ? text[0].unicode() : 0, 0);
    FInput.PendingText.clear();
    Event->accept();
    PaintNow();
    return;
  }
  Event->ignore();
}

// What a key changed goes to the screen before the key's handling returns, as the paint Qt would
// make at its next turn of the event loop (the same rectangles, painted and flushed once), so
// the key does not wait for that turn.
void TMemoWindow::PaintNow() { QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest); }

void TMemoWindow::keyReleaseEvent(QKeyEvent* Event) {
  if (Event->isAutoRepeat()) return;
  const Word vk = VirtualKeyOf(Event);
  const TShiftState shift = ShiftStateFromQt(Event->modifiers());
  FControl.Perform((shift & ssAlt) ? WM_SYSKEYUP : WM_KEYUP, vk, static_cast<LPARAM>(shift));
}

void TMemoWindow::SendMouse(QMouseEvent* Event, unsigned Left, unsigned Right, unsigned Middle) {
  const UINT msg = Event->button() == Qt::RightButton ? Right : Event->button() == Qt::MiddleButton ? Middle : Left;
  FControl.Perform(msg, ShiftStateFromQt(Event->modifiers(), Event->buttons()), PointParam(Event->position().toPoint()));
}

void TMemoWindow::mousePressEvent(QMouseEvent* Event) {
  FPane.Caret.Woken();
  SendMouse(Event, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
}

void TMemoWindow::mouseDoubleClickEvent(QMouseEvent* Event) {
  SendMouse(Event, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK);
}

void TMemoWindow::mouseMoveEvent(QMouseEvent* Event) {
  FControl.Perform(WM_MOUSEMOVE, ShiftStateFromQt(Event->modifiers(), Event->buttons()), PointParam(Event->position().toPoint()));
}

void TMemoWindow::mouseReleaseEvent(QMouseEvent* Event) { SendMouse(Event, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP); }

void TMemoWindow::wheelEvent(QWheelEvent* Event) {
  FCommands.Wheel(Event->angleDelta());
  Event->accept();
}

void TMemoWindow::focusInEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusInEvent(Event);
  FPane.Caret.Moved();
  if (OnEnter) OnEnter();
}

void TMemoWindow::focusOutEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusOutEvent(Event);
  FPane.Caret.Blink.stop();
  FCommands.StopDrag();
  if (!FPane.Window()) return;
  viewport()->update();
  if (OnExit) OnExit();
}

void TMemoWindow::inputMethodEvent(QInputMethodEvent* Event) {
  FPane.Caret.Woken();
  FInput.MethodEvent(*Event);
  Event->accept();
}

QVariant TMemoWindow::inputMethodQuery(Qt::InputMethodQuery Query) const {
  if (auto answer = FInput.Query(Query, FControl.Enabled())) return *answer;
  return QAbstractScrollArea::inputMethodQuery(Query);
}

void TMemoWindow::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  FPane.Resized();
}

void TMemoWindow::contextMenuEvent(QContextMenuEvent* Event) {
  // The edit control's own menu, in the system's language.
  const bool sel = !FPane.Sel.Empty();
  const bool editable = !FPane.ReadOnly;
  // Not modal: the menu closes itself and never holds up whoever clicked.
  auto* popup = new QMenu(this);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  QMenu& menu = *popup;
  menu.addAction(QString::fromUtf8("\xE5\x85\x83\xE3\x81\xAB\xE6\x88\xBB\xE3\x81\x99(&U)"), [this] { FPane.Undo(false); })
      ->setEnabled(editable && FPane.Doc.CanUndo());
  menu.addSeparator();
  menu.addAction(QString::fromUtf8("\xE5\x88\x87\xE3\x82\x8A\xE5\x8F\x96\xE3\x82\x8A(&T)"), [this] { FCommands.Cut(); })
      ->setEnabled(editable && sel);
  menu.addAction(QString::fromUtf8("\xE3\x82\xB3\xE3\x83\x94\xE3\x83\xBC(&C)"), [this] { FCommands.Copy(); })->setEnabled(sel);
  menu.addAction(QString::fromUtf8("\xE8\xB2\xBC\xE3\x82\x8A\xE4\xBB\x98\xE3\x81\x91(&P)"), [this] { FCommands.Paste(); })
      ->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
  menu.addAction(QString::fromUtf8("\xE5\x89\x8A\xE9\x99\xA4(&D)"), [this] { FCommands.Clear(); })->setEnabled(editable && sel);
  menu.addSeparator();
  menu.addAction(QString::fromUtf8("\xE3\x81\x99\xE3\x81\xB9\xE3\x81\xA6\xE9\x81\xB8\xE6\x8A\x9E(&A)"),
                 [this] { FPane.SetSelection(0, FPane.Doc.Length()); })
      ->setEnabled(FPane.Doc.Length() > 0);
  menu.popup(Event->globalPos());
}
