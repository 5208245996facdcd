/*
 * Turns on Qt mouse tracking for a control's window, and for the viewport of a scroll area, which
 * is the widget that receives its mouse events.
 */
#include "MouseTracking.h"

#include <QAbstractScrollArea>
#include <QWidget>

void TrackMouseMoves(TWinControl* Control) {
  QWidget* w = Control ? Control->Window() : nullptr;
  if (!w) return;
  w->setMouseTracking(true);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->setMouseTracking(true);
}
