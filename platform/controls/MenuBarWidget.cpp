#include "controls/MenuBarWidget.h"

#include <QApplication>
#include <QKeyEvent>

#include "controls/MenuFaceStyle.h"

TMenuBarWidget::TMenuBarWidget() {
  setStyle(TMenuFaceStyle::Instance());
  qApp->installEventFilter(&FF10);
}

void TMenuBarWidget::EnterKeyboardMode() {
  if (!isVisible() || actions().isEmpty()) return;
  // Keyboard access starts at the first entry, wherever the mouse last was.
  setActiveAction(nullptr);
  // What the bar does itself for a lone Alt press and release.
  QWidget* target = window();
  QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(target, &over);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

void TMenuBarWidget::initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const {
  QMenuBar::initStyleOption(Option, Action);
  TMenuFaceStyle::ShowFace(Option, Action);
}

bool TMenuBarWidget::TF10Filter::eventFilter(QObject* Watched, QEvent* Event) {
  if ((Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) || !Watched->isWidgetType()) return false;
  auto* key = static_cast<QKeyEvent*>(Event);
  if (key->key() != Qt::Key_F10 || key->isAutoRepeat()) return false;
  const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
  if (Event->type() == QEvent::KeyPress) {
    // Shift+F10 opens a context menu; its F10 let go after Shift is no F10 alone.
    FPlainPress = plain;
    return false;
  }
  if (!plain || !FPlainPress) return false;
  FPlainPress = false;
  auto* w = static_cast<QWidget*>(Watched);
  if (w->window() != FBar->window() || w == FBar || !FBar->isVisible()) return false;
  FBar->EnterKeyboardMode();
  return true;
}
