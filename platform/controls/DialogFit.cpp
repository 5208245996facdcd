#include "controls/DialogFit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <algorithm>

void TDialogFit::Install() {
  static TDialogFit* filter = nullptr;
  if (filter || !qApp) return;
  filter = new TDialogFit(qApp);
  qApp->installEventFilter(filter);
}

bool TDialogFit::eventFilter(QObject* Watched, QEvent* Event) {
  // The show event comes before the window is mapped: the window manager and a Wayland
  // compositor first see the fitted size.
  if (Event->type() == QEvent::Show)
    if (auto* dialog = qobject_cast<QDialog*>(Watched); dialog && dialog->isWindow()) Fit(dialog);
  return false;
}

void TDialogFit::Fit(QWidget* Dialog) {
  QWidget* parent = Dialog->parentWidget() ? Dialog->parentWidget()->window() : nullptr;
  QScreen* screen = parent && parent->isVisible() ? parent->screen() : Dialog->screen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  // The window manager's frame is not known before the window shows: as around the parent.
  QMargins frame;
  if (parent && parent->isVisible()) {
    const QRect outer = parent->frameGeometry(), inner = parent->geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  }
  const QSize room = free.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
  const QSize size = Dialog->size();
  if (size.width() > room.width() || size.height() > room.height()) {
    const QSize fit = size.boundedTo(room);
    Dialog->setMinimumSize(Dialog->minimumSize().boundedTo(fit));
    Dialog->resize(fit);
  }
  // Inside the free area, frame and all (a window's position is its frame's).
  const QSize outer = Dialog->size().grownBy(frame);
  QPoint at = Dialog->pos();
  at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())));
  at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
  if (at != Dialog->pos()) Dialog->move(at);
}
