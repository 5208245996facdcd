#pragma once
// The memo's caret and the composition an input method shows at it: where they stand, the
// caret's blinking and its hiding around drawing over the text. Platform-internal.
#include <QRect>
#include <QTimer>

#include <chrono>

#include "memo/MemoPreedit.h"
#include "memo/MemoScroll.h"

class TMemoCaret {
 public:
  TMemoCaret(const TMemoScroll& Scroll, const TMemoSelection& Sel);

  // After this long without a key or a click the caret rests: it stays shown and its timer
  // stops, so an idle editor does not wake twice a second for it.
  static constexpr std::chrono::seconds RestAfter{10};

  TMemoPreedit Preedit;
  int Hidden = 0;  // nested hides
  bool BlinkOn = true;
  QTimer Blink;

  // Where the caret shows on the viewport. While composing it is the input method's cursor in
  // the composition, so the candidate window follows the clause being converted.
  QRect Rect() const;
  // Where the composition's characters stand, from the caret on.
  TPreeditLayout PreeditLayout() const;
  // Whether the caret is drawn now, in a control that is Enabled.
  bool Shows(bool Enabled) const;
  // The caret moved (or the view under it): it shows at once, blinks anew from there, and the
  // input method hears of it.
  void Moved();
  // A key or a click in the window: a resting caret blinks again.
  void Woken();
  void Hide();
  // False when it was not hidden.
  bool Show();

 private:
  const TMemoScroll& FScroll;
  const TMemoSelection& FSel;
  QRect FLastRect;
  std::chrono::steady_clock::time_point FLastWoken = std::chrono::steady_clock::now();
};
