/*
 * The form's top-level Qt window: one client widget fills it without margins. It lets the form
 * accept or refuse closing and records its outer position in the form. It reports desktop
 * minimize, restore and activation to the form. Sizes given before the window system added its
 * frame are applied on show or move, once the frame thickness is known.
 */
#include "controls/FormFrame.h"

#include <QCloseEvent>
#include <QWindow>
#include <QVBoxLayout>

#include "controls/EventGuard.h"
#include "controls/Forms.h"

TFormFrame::TFormFrame(TForm* Form) : FForm(Form) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Client = new QWidget(this);
  layout->addWidget(Client);
}

void TFormFrame::closeEvent(QCloseEvent* Event) {
  if (FForm->DoClose())
    Event->accept();
  else
    Event->ignore();
}

void TFormFrame::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  FForm->FLeft = frameGeometry().x();
  FForm->FTop = frameGeometry().y();
  ApplyPendingSize();
}

void TFormFrame::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  ApplyPendingSize();
  // Only an unpainted form watches for its first expose; the filter removes itself on that expose.
  if (!FForm->FPainted && windowHandle()) windowHandle()->installEventFilter(this);
}

bool TFormFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Expose && windowHandle() && Watched == windowHandle() && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    // Qt paints and flushes the window as it handles this expose: what waited runs after that.
    QMetaObject::invokeMethod(
        this, [form = FForm] { form->FirstPainted(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(Watched, Event);
}

void TFormFrame::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() != QEvent::WindowStateChange) return;
  const bool was = static_cast<QWindowStateChangeEvent*>(Event)->oldState() & Qt::WindowMinimized;
  const bool is = windowState() & Qt::WindowMinimized;
  if (was == is) return;
  // The program's own request: the state and its time are kept so a stale desktop echo can be
  // spotted.
  if (!Event->spontaneous()) {
    FOwnMinimized = is;
    FOwnChange.start();
    return;
  }
  // Minimize then restore at once: the desktop's late minimized report (is true, FOwnMinimized
  // false) within a second is dropped.
  if (FOwnChange.isValid() && FOwnChange.elapsed() < 1000 && is != FOwnMinimized) return;
  Guarded([&] { FForm->DesktopStateChanged(was, is); });
}

bool TFormFrame::event(QEvent* Event) {
  const bool result = QWidget::event(Event);
  if (Event->type() == QEvent::WindowActivate) Guarded([&] { FForm->DesktopActivated(); });
  return result;
}

void TFormFrame::ApplyPendingSize() {
  // A client size of 400x300 with a frame extra of 10x30 becomes an outer size of 410x330.
  if (PendingOuterSize && !FForm->FrameExtra().isNull()) {
    PendingOuterSize = false;
    if (PendingClientSize) {
      PendingClientSize = false;
      const QSize extra = FForm->FrameExtra();
      FForm->FWidth += extra.width();
      FForm->FHeight += extra.height();
    }
    FForm->SyncOuterSize();
  }
}
