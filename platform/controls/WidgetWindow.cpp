/*
 * Carries out a window handle's system operations on a Qt widget held through a QPointer, so each
 * method does nothing or answers false or empty once the widget is destroyed. Placement hands the
 * record to the control's callback first, then shows, hides, raises or activates as its flags say;
 * minimizing, maximizing and system commands act only on a top-level widget.
 */
#include "controls/WidgetWindow.h"

#include <QWidget>

TWidgetWindow::TWidgetWindow(TWndMethod OwnProc, QWidget* Widget, TPlaceBounds PlaceBounds)
    : TWindowHandle(std::move(OwnProc)), FWidget(Widget), FPlaceBounds(std::move(PlaceBounds)) {}

LRESULT TWidgetWindow::DefaultHandling(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Only system commands to a top-level widget act; the low four bits of the command are masked
  // off, as Windows reserves them, and the answer is always 0.
  if (Msg != WM_SYSCOMMAND || !FWidget || !FWidget->isWindow()) return 0;
  switch (WParam & 0xFFF0) {
    case SC_MINIMIZE: FWidget->showMinimized(); break;
    case SC_MAXIMIZE: FWidget->showMaximized(); break;
    case SC_RESTORE: FWidget->showNormal(); break;
    case SC_CLOSE: FWidget->close(); break;
    default: break;
  }
  return 0;
}

TRect TWidgetWindow::Bounds() const {
  if (!FWidget) return TRect{};
  // A window's rectangle includes its frame; a child's is its own area in screen coordinates, e.g.
  // at 10,20 sized 100x50 it gives 10,20,110,70.
  const QRect r = FWidget->isWindow() ? FWidget->frameGeometry()
                                      : QRect(FWidget->mapToGlobal(QPoint(0, 0)), FWidget->size());
  return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void TWidgetWindow::Place(const WINDOWPOS& Pos) {
  if (!FWidget) return;
  FPlaceBounds(Pos);
  // The callback can lead to the widget being destroyed, which leaves the QPointer null.
  if (!FWidget) return;
  if (Pos.flags & SWP_SHOWWINDOW) FWidget->show();
  if (Pos.flags & SWP_HIDEWINDOW) FWidget->hide();
  if (!(Pos.flags & SWP_NOZORDER) && Pos.hwndInsertAfter == HWND_TOP) FWidget->raise();
  // Only a visible, non-minimized top-level widget is activated.
  if (!(Pos.flags & SWP_NOACTIVATE) && FWidget->isWindow() && FWidget->isVisible() && !FWidget->isMinimized())
    FWidget->activateWindow();
}

void TWidgetWindow::Show(int CmdShow) {
  if (!FWidget) return;
  switch (CmdShow) {
    case SW_HIDE: FWidget->hide(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      if (FWidget->isWindow()) FWidget->showMinimized();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (FWidget->isWindow())
        FWidget->showNormal();
      else
        FWidget->show();
      break;
    default: FWidget->show(); break;
  }
}

bool TWidgetWindow::Iconic() const { return FWidget && FWidget->isWindow() && FWidget->isMinimized(); }

bool TWidgetWindow::Visible() const { return FWidget && FWidget->isVisible(); }

bool TWidgetWindow::Enabled() const { return FWidget && FWidget->isEnabled(); }

void TWidgetWindow::SetEnabled(bool Value) {
  if (FWidget) FWidget->setEnabled(Value);
}

void TWidgetWindow::Activate() {
  // Activating an iconified window would make the desktop bring it back.
  if (!FWidget || !FWidget->isVisible() || FWidget->window()->isMinimized()) return;
  FWidget->window()->raise();
  FWidget->window()->activateWindow();
}
