#pragma once
// What the memo itself does with keys, the mouse and the clipboard, after its handlers had
// their turn. Platform-internal.
#include <QClipboard>
#include <QPoint>
#include <QTimer>

#include "controls/VirtualKeys.h"
#include "memo/MemoPane.h"

// Text from outside (the clipboard, assistive technology) as document bytes: it ends at a NUL,
// and every line break becomes CR LF.
AnsiString DocumentText(const QString& Text);

class TMemoCommands {
 public:
  explicit TMemoCommands(TMemoPane& Pane);

  // A key the handlers left: caret moves, editing keys, clipboard and undo shortcuts. False when
  // the control has no use for it.
  bool KeyDown(Word Key, TShiftState Shift);
  // A mouse message (WM_*BUTTON*, WM_MOUSEMOVE) at the client point X, Y.
  void Mouse(UINT Msg, TShiftState Shift, int X, int Y);
  // A wheel turned by AngleDelta (120 a notch).
  void Wheel(QPoint AngleDelta);
  // The focus went: a drag ends.
  void StopDrag();

  void Cut();
  // The selection to the clipboard, or with QClipboard::Selection to the X primary selection.
  void Copy(QClipboard::Mode Mode = QClipboard::Clipboard);
  // Replaces the selection by the clipboard's text, as one undo step.
  void Paste(QClipboard::Mode Mode = QClipboard::Clipboard);
  // Deletes the selection (WM_CLEAR).
  void Clear();

 private:
  void LineMove(int Delta, bool Extend);
  void DragTo(const QPoint& Pos);

  // A selection made is offered as the primary selection once the event that made it is
  // done (a drag: when the button is let go), not at each step.
  void OfferPrimary();

  TMemoPane& FPane;
  QTimer FPrimaryTimer;
  bool FDragging = false;
  bool FWordDrag = false;  // a drag after a double click selects whole words
  Integer FWordAnchorLo = 0, FWordAnchorHi = 0;
  // Scrolls on while a drag holds the mouse above or below the text.
  QTimer FDragTimer;
  QPoint FDragPos;
};
