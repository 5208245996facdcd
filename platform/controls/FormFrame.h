#pragma once
// Platform-internal: a form's top-level Qt window. The menu bar sits above the client area, the
// window that holds the form's controls. What the desktop does to the window reaches the form.
#include <QElapsedTimer>
#include <QWidget>

class TForm;

class TFormFrame : public QWidget {
 public:
  explicit TFormFrame(TForm* Form);

  QWidget* Client;
  bool PendingOuterSize = false;
  // The size was last given as a client size: once the frame is known it grows the outer size.
  bool PendingClientSize = false;

  // The window system adds its frame once the window is shown; the outer size the form was
  // given before still has to hold.
  void ApplyPendingSize();

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  // What the desktop does to the window (iconify, restore, activate) reaches the form as the
  // messages of its window procedure. The program's own requests come as events that are not
  // spontaneous; the desktop's late report of one that a newer request has overtaken (minimize
  // and at once restore) is no act of the desktop either.
  void changeEvent(QEvent* Event) override;
  bool event(QEvent* Event) override;
  // Hears the first expose of the window, which Qt answers with the first paint.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TForm* FForm;
  // The program's last change of the window's minimized state, and when it was asked for.
  bool FOwnMinimized = false;
  QElapsedTimer FOwnChange;
};
