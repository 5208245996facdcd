#pragma once
// Platform-internal: Shift+F10 opens the focused control's context menu at its caret, as the
// Menu key does (the X server's Menu key reaches Qt as a context-menu request; Shift+F10, the
// desktop's other way to it, arrives as a plain key).
#include <QObject>

class TContextMenuKey : public QObject {
 public:
  using QObject::QObject;
  // Watches every key press of the application; the key itself travels on (key preview hears it).
  static void Install();
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
