#pragma once
// The Qt widget that is a TMemo's window: a scroll area whose viewport shows the memo's
// backing image, and which hands keys and mouse to the memo as messages, and wheel, focus and
// input-method events to the view and the commands behind it. Platform-internal.
#include <QAbstractScrollArea>
#include <functional>

class TWinControl;
class TMemoPane;
class TMemoCommands;
class TMemoInput;

class TMemoWindow : public QAbstractScrollArea {
 public:
  TMemoWindow(TWinControl& Control, TMemoPane& Pane, TMemoCommands& Commands, TMemoInput& Input);

  TMemoPane& Pane() const { return FPane; }
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
  // Places the viewport for the current size now, before Qt's own resize handling.
  void LayOutViewport() { setViewportMargins(0, 0, 0, 0); }

  // The control's OnEnter and OnExit.
  std::function<void()> OnEnter, OnExit;

 protected:
  // Both hand an exception of the program's handlers to the application's error box instead of Qt.
  bool event(QEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  bool focusNextPrevChild(bool Next) override;

 private:
  bool HandleEvent(QEvent* Event);
  void SendMouse(QMouseEvent* Event, unsigned Left, unsigned Right, unsigned Middle);
  void SettleBackingStore();
  void PaintNow();
  bool FSettling = false;
  TWinControl& FControl;
  TMemoPane& FPane;
  TMemoCommands& FCommands;
  TMemoInput& FInput;
};
