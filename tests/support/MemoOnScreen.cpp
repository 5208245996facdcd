/*
 * Prepares a memo for key-input tests with a fixed font and bounds, then shows its window, waits
 * for the platform to expose it, and only then gives it focus.
 */
#include "MemoOnScreen.h"

#include <QTest>
#include <QWidget>

bool ShowForTyping(TMemo& Memo) {
  Memo.Font()->SetName("DejaVu Sans Mono");
  Memo.Font()->SetHeight(-16);
  Memo.SetBounds(0, 0, 400, 300);
  QWidget* w = Memo.Window();
  w->show();
  // False when the window was never exposed within QTest's wait; it is then left shown but not
  // focused.
  if (!QTest::qWaitForWindowExposed(w)) return false;
  w->activateWindow();
  w->setFocus();
  return true;
}
