#pragma once
// The Qt widget that is a TMemo's window: a scroll area whose viewport shows the memo's
// backing image, and which hands keys, mouse, wheel, focus and input-method events to the
// memo. Platform-internal.
#include <QAbstractScrollArea>
#include <QTimer>

class TMemo;

class TMemoView : public QAbstractScrollArea {
 public:
  explicit TMemoView(TMemo* Memo);

  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
  TMemo* Memo() const { return FMemo; }
  // What the control itself does with a mouse message (before the descendant's handler runs).
  void DefaultMouse(unsigned Msg, unsigned Shift, int X, int Y);
  // Places the viewport for the current size now, before Qt's own resize handling.
  void LayOutViewport() { setViewportMargins(0, 0, 0, 0); }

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
  void DragTo(const QPoint& Pos);
  TMemo* FMemo;
  // Scrolls on while a drag holds the mouse above or below the text.
  QTimer FDragTimer;
  QPoint FDragPos;
};
