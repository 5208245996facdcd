#include "controls/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

void TContextMenuKey::Install() {
  static TContextMenuKey* filter = nullptr;
  if (filter || !qApp) return;
  filter = new TContextMenuKey(qApp);
  qApp->installEventFilter(filter);
}

bool TContextMenuKey::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(Event);
  if (key->key() != Qt::Key_F10 || key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
    return false;
  // Once, at the focused control (an open menu or pop-up gets its keys itself and is left alone).
  QWidget* focus = QApplication::focusWidget();
  if (!focus || Watched != focus || QApplication::activePopupWidget() || !focus->isEnabled()) return false;
  // Where the Menu key puts it: the middle of the caret.
  const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QCoreApplication::postEvent(focus, new QContextMenuEvent(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), key->modifiers()));
  return false;
}
