#include "controls/FormKeyFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenuBar>

#include <optional>

#include "controls/Forms.h"
#include "controls/KeyMap.h"
#include "system/MMSystem.h"

TFormKeyFilter::TFormKeyFilter(TForm* Form)
    : FForm(Form), FInputMethodKeys(Form->TopWindow(), [Form](Word Key, TShiftState Shift) {
        Form->HandleKey(Key, Shift);
      }) {}

bool TFormKeyFilter::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::InputMethod && Watched->isWidgetType() &&
      static_cast<QWidget*>(Watched)->window() == FForm->TopWindow()) {
    const auto* im = static_cast<QInputMethodEvent*>(Event);
    // What the input method does for a key it took shows here: text committed, a composition
    // shown or changed, or one taken back. An empty word while nothing is composed (it sends
    // one before handing a key back, and after a commit) tells nothing.
    const bool composing = !im->preeditString().isEmpty();
    if (!im->commitString().isEmpty() || composing || FComposing) FInputMethodKeys.Answered();
    FComposing = composing;
    return false;
  }
  if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(Watched);
  if (w->window() != FForm->TopWindow()) return false;
  // An unhandled key travels up the parent chain as the same event; handle it once.
  if (Event == FLastEvent && FLastReceiver && w != FLastReceiver && w->isAncestorOf(FLastReceiver)) return false;
  FLastEvent = Event;
  FLastReceiver = w;
  auto* ke = static_cast<QKeyEvent*>(Event);
  // A key heard as the input method's and handed back late is the window's after all: it is
  // offered once, and its sound is not started again.
  const TInputMethodKeys::TEarlierHearing earlier = FInputMethodKeys.HeardBefore(ke);
  std::optional<THeardAs> heard;
  if (earlier.Heard) heard.emplace(earlier.Sound);
  // The menu bar in keyboard mode takes every key for itself.
  if (qobject_cast<QMenuBar*>(w)) return false;
  // The code the focused control gets too (a shifted digit still names its digit key).
  Word key = VirtualKeyOf(ke);
  if (key == 0) return false;
  // Heard already by this very code (Zenkaku/Hankaku, a modifier): the late key adds nothing.
  if (earlier.Heard && earlier.Key == key) return false;
  TShiftState shift = ShiftStateFromQt(ke->modifiers());
  return FForm->HandleKey(key, shift);
}
