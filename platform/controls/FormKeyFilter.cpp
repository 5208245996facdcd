#include "controls/FormKeyFilter.h"

#include <QKeyEvent>

#include "controls/Forms.h"
#include "controls/KeyMap.h"

bool TFormKeyFilter::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(Watched);
  if (w->window() != FForm->TopWindow()) return false;
  // An unhandled key travels up the parent chain as the same event; handle it once.
  if (Event == FLastEvent && FLastReceiver && w != FLastReceiver && w->isAncestorOf(FLastReceiver)) return false;
  FLastEvent = Event;
  FLastReceiver = w;
  auto* ke = static_cast<QKeyEvent*>(Event);
  // The code the focused control gets too (a shifted digit still names its digit key).
  Word key = VirtualKeyOf(ke);
  if (key == 0) return false;
  TShiftState shift = ShiftStateFromQt(ke->modifiers());
  return FForm->HandleKey(key, shift);
}
