/*
 * Places, blinks and hides the memo's caret, reading the caret offset from the shared selection
 * and turning it into viewport pixels through the scroll state. The timer flips BlinkOn and
 * repaints only the caret's strip. Moved and Woken start it again, and after RestAfter without
 * either it stops on a shown phase. Hide and Show nest through a counter, so only the outermost
 * pair repaints.
 */
#include "memo/MemoCaret.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QInputMethod>
#include <QStyleHints>
#include <algorithm>

TMemoCaret::TMemoCaret(const TMemoScroll& Scroll, const TMemoSelection& Sel) : FScroll(Scroll), FSel(Sel) {
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  // Each phase is half the platform's flash period, or 530 ms when the style gives none (zero or
  // less).
  Blink.setInterval(flash > 0 ? flash / 2 : 530);
  QObject::connect(&Blink, &QTimer::timeout, [this] {
    BlinkOn = !BlinkOn;
    // The timer stops only on a shown phase, so a resting caret stays visible until Woken or Moved
    // starts it again.
    if (BlinkOn && std::chrono::steady_clock::now() - FLastWoken >= RestAfter) Blink.stop();
    if (FScroll.Window) FScroll.Window->viewport()->update(Rect().adjusted(-1, 0, 1, 0));
  });
}

QRect TMemoCaret::Rect() const {
  const QPoint p =
      Preedit.IsEmpty() ? FScroll.PointOf(FSel.Caret, FSel.CaretAtLineEnd) : PreeditLayout().PointAt(Preedit.Cursor);
  int left = std::max(0, p.x() - 1);
  // Blanks that hang past the right edge at a wrap would take the caret out of sight: it waits
  // at the edge instead (its offset stays where it is).
  if (FScroll.WordWrap) left = std::max(0, std::min(left, FScroll.ViewWidth() - 2));
  return QRect(left, p.y(), 2, FScroll.LineHeight());
}

TPreeditLayout TMemoCaret::PreeditLayout() const {
  return LayOutPreedit(Preedit.Text, *FScroll.Face, FScroll.PointOf(FSel.Caret, FSel.CaretAtLineEnd),
                       TMemoScroll::Margin - FScroll.LeftX,
                       FScroll.WordWrap ? FScroll.ViewWidth() - TMemoScroll::Margin : 0, FScroll.LineHeight());
}

bool TMemoCaret::Shows(bool Enabled) const {
  return FScroll.Window && FScroll.Window->hasFocus() && Hidden == 0 && BlinkOn && Enabled &&
         (Preedit.IsEmpty() || Preedit.CursorVisible);
}

void TMemoCaret::Woken() {
  FLastWoken = std::chrono::steady_clock::now();
  if (Blink.isActive() || !FScroll.Window || !FScroll.Window->hasFocus()) return;
  Blink.start();
}

void TMemoCaret::Moved() {
  BlinkOn = true;
  FLastWoken = std::chrono::steady_clock::now();
  QAbstractScrollArea* window = FScroll.Window;
  if (!window || !window->hasFocus()) return;
  Blink.start();
  QWidget* viewport = window->viewport();
  const QRect now = Rect().adjusted(-1, 0, 1, 0);
  viewport->update(FLastRect);
  viewport->update(now);
  // A composition moves the rest of its line, and the lines below when it wraps.
  if (!Preedit.IsEmpty()) {
    const int top = FScroll.PointOf(FSel.Caret, FSel.CaretAtLineEnd).y();
    viewport->update(QRect(0, top, viewport->width(), std::max(0, viewport->height() - top)));
  }
  FLastRect = now;
  QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText | Qt::ImCursorPosition |
                                         Qt::ImAnchorPosition | Qt::ImCurrentSelection);
}

void TMemoCaret::Hide() {
  ++Hidden;
  // Only the first of nested hides, and the Show that ends the last of them, repaint; the ones
  // between change only the count.
  if (FScroll.Window && Hidden == 1) FScroll.Window->viewport()->update(Rect());
}

bool TMemoCaret::Show() {
  if (Hidden == 0) return false;
  --Hidden;
  if (FScroll.Window && Hidden == 0) FScroll.Window->viewport()->update(Rect());
  return true;
}
