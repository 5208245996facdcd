#pragma once
// Platform-internal: every dialog fits the screen it opens on. A dialog larger than the screen's
// free area (a file dialog on a small or strongly scaled screen) is made as large as that area,
// its minimum size let down as far as needed, and placed inside it.
#include <QObject>

class QWidget;

class TDialogFit : public QObject {
 public:
  using QObject::QObject;
  // Watches every dialog of the application as it is about to show.
  static void Install();
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // Fits one dialog, as it does when the dialog shows.
  static void Fit(QWidget* Dialog);
};
