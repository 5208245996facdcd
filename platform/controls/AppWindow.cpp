/*
 * Carries out the application window's minimize and restore. Minimizing hides every visible form
 * but the main one, keeps weak pointers to them, and iconifies the main form; restoring shows them
 * again and raises the main form. The system-command path animates between the window rectangle
 * and the task-bar button and brings the forms back when the restore animation ends. Show does the
 * same at once.
 */
#include "controls/AppWindow.h"

#include <QWidget>

#include "controls/MinimizeZoom.h"

TAppWindow::TAppWindow(THost Host) : TWindowHandle(Host.WndProc), FHost(std::move(Host)) {}

LRESULT TAppWindow::DefaultHandling(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg != WM_SYSCOMMAND) return 0;
  switch (WParam & 0xFFF0) {
    case SC_MINIMIZE: {
      // A minimize while already iconic is ignored.
      if (FIconic) break;
      const TRect from = FBounds;
      HideForms();
      ZoomToTaskbar(FZoom, from, FHost.MainWindow());
      break;
    }
    case SC_RESTORE: {
      if (!FIconic) break;
      FIconic = false;
      // The forms stay hidden until the animation calls FormsBack; a minimize that comes meanwhile
      // keeps FHidden instead of clearing it.
      FShowPending = true;
      ZoomFromTaskbar(FZoom, FBounds, FHost.MainWindow(), [this] { FormsBack(); });
      break;
    }
    default: break;
  }
  return 0;
}

void TAppWindow::Place(const WINDOWPOS& Pos) {
  if (!(Pos.flags & SWP_NOMOVE)) {
    // A move shifts Right and Bottom by the same offset, keeping the size: bounds (10,10,110,60)
    // moved to x=30 get Right 130.
    FBounds.Right += Pos.x - FBounds.Left;
    FBounds.Bottom += Pos.y - FBounds.Top;
    FBounds.Left = Pos.x;
    FBounds.Top = Pos.y;
  }
  if (!(Pos.flags & SWP_NOSIZE)) {
    // A negative size becomes zero, so Right is never left of Left.
    FBounds.Right = FBounds.Left + std::max(0, Pos.cx);
    FBounds.Bottom = FBounds.Top + std::max(0, Pos.cy);
  }
}

void TAppWindow::Show(int CmdShow) {
  switch (CmdShow) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      if (FIconic) break;
      // Without animation: a restore's animation that is still running goes, its forms stay hidden.
      FZoom.Stop();
      HideForms();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: ShowForms(); break;
    default: break;
  }
}

void TAppWindow::Activate() {
  if (!FIconic) FHost.ActivateMainForm();
}

void TAppWindow::HideForms() {
  if (FIconic) return;
  FIconic = true;
  QWidget* main = FHost.MainWindow();
  // A restore whose forms have not come back yet is taken back: they are hidden still.
  if (!FShowPending) FHidden.clear();
  FShowPending = false;
  for (QWidget* w : FHost.Windows()) {
    // Forms already hidden are not recorded, so a restore does not show a form that was closed
    // before.
    if (w == main || !w->isVisible()) continue;
    w->hide();
    FHidden.emplace_back(w);
  }
  // The main form keeps its task-bar button: the desktop iconifies it.
  if (main && main->isVisible() && !main->isMinimized()) main->showMinimized();
}

void TAppWindow::ShowForms() {
  if (!FIconic) return;
  FIconic = false;
  FZoom.Stop();
  FormsBack();
}

void TAppWindow::FormsBack() {
  FShowPending = false;
  QWidget* main = FHost.MainWindow();
  if (main && main->isMinimized()) main->showNormal();
  // A form destroyed while hidden has a null QPointer and is skipped.
  for (const QPointer<QWidget>& w : FHidden)
    if (w) w->show();
  FHidden.clear();
  if (main && main->isVisible()) {
    main->raise();
    main->activateWindow();
  }
}
